#pragma once

class TForm1;
class TestDocument;

// "База о\с" -> "Підрозділи…" (SubunitsItem): the sub-units of the test's persons.
void InstallSubunitsCommands(TForm1& main, TestDocument& test);
