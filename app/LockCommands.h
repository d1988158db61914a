#pragma once

class TForm1;

// "Файл" -> "Зберегти з паролем…" (SaveEncryptedItem): saves the test to a file locked with a new
// password, asked twice. From then on the test's saves and recovery copies are locked with it.
// "Файл" -> "Змінити пароль…" (ChangePasswordItem): asks the current password where one is set,
// then the new one twice, and rewrites the test's file under it; an empty new password removes the
// lock once the user has confirmed it. A wrong current password changes nothing.
void InstallLockCommands(TForm1& main);
