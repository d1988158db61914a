#pragma once

class TForm1;

// "Файл" -> "Зберегти з паролем…" (SaveEncryptedItem): saves the test to a file locked with a new
// password, asked twice. From then on the test's saves and recovery copies are locked with it.
void InstallLockCommands(TForm1& main);
