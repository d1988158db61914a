#pragma once

// Creates the program's six windows in order: the main window, the roster window, the person
// editor, the report window, the help window and the about window; then the sociogram window.
// Each global FormN (and SociogramForm) then points to its window.
void CreateForms();

// Deletes the windows that CreateForms() made, in reverse order, and sets each global to null,
// so that CreateForms() can make them anew (tests start each case from fresh windows). Does
// nothing for windows already deleted.
void DestroyForms();
