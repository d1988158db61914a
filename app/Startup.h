#pragma once

// Creates the program's six windows in order: the main window, the roster window, the person
// editor, the report window, the help window and the about window; then the sociogram window.
void CreateForms();
