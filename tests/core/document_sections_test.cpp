/*
 * Checks which sections a printed document gets and the wording of its title, summary and index
 * lines. A DocumentSectionChoice holds only the user's picks; For() combines them with the facts
 * of a test into a DocumentSections value, which then answers Has() and HasFor(). The summary
 * tests take another path: matrix and roster go through MakeReportDocument, and SummarizeDocument
 * or GroupIndexLines turn the resulting figures into text. Roster, report and property texts enter
 * as Windows-1251 through Ansi(), while the document's own texts are compared as UTF-8 literals.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "documents/DocumentSections.h"
#include "documents/DocumentSummary.h"
#include "painting/TitleBlock.h"
#include "report/IndexText.h"
#include "report/Report.h"
#include "testdocument/TestDocument.h"

namespace {

using namespace std::chrono;

// With no pick made, the matrix depends on the group size alone and the report text on its own
// words alone. The cases cross the two facts, so a default that followed the wrong one would fail.
TEST(DocumentSections, DefaultsFollowTheGroupAndTheReportText) {
  struct Case {
    int n;
    bool ownWords;
    bool matrix;
  };
  // 60 is the largest group that gets the matrix by default and 61 the first that does not, so
  // these two rows pin the limit.
  const Case cases[] = {{2, false, true}, {60, true, true}, {61, false, false}, {150, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    const DocumentSections sections = DocumentSectionChoice().For({c.n, c.ownWords, {}});
    EXPECT_EQ(sections.Has(DocumentSection::Matrix), c.matrix);
    EXPECT_EQ(sections.Has(DocumentSection::ReportText), c.ownWords);
    // These four sections are in by default at each tested size, whatever the report text holds.
    for (DocumentSection section : {DocumentSection::Summary, DocumentSection::PersonTable,
                                    DocumentSection::Sociogram, DocumentSection::Subgroups})
      EXPECT_TRUE(sections.Has(section));
  }
}

// The two checks differ in hasExpectedAnswers alone, so neither group size nor questions can
// account for the section appearing.
TEST(DocumentSections, ReflexionIsInWhereRespondentsSaidWhomTheyExpect) {
  DocumentFacts facts{3, false, {}};
  EXPECT_FALSE(DocumentSectionChoice().For(facts).Has(DocumentSection::Reflexion));
  facts.hasExpectedAnswers = true;
  EXPECT_TRUE(DocumentSectionChoice().For(facts).Has(DocumentSection::Reflexion));
  EXPECT_STREQ(DocumentSectionLabel(DocumentSection::Reflexion), "Рефлексія");
}

// The figures are filled in by hand, so this covers wording and rounding, not how reflexion or
// cohesion is calculated.
TEST(DocumentSections, ReflexionAndWeightedCohesionInWords) {
  ReportPerson person;
  person.number = 3;
  person.rank = "сержант";
  person.name = "Другий";
  PersonReflexion figures;
  figures.expectedChoosers = 3;
  figures.choosersCameTrue = 1;
  // ReflexionLine prints the accuracy it is given: a third comes out as 0,333, and the exact 1 set
  // below as 1,00, both to three significant digits.
  figures.accuracy = 1.0 / 3;
  figures.choicesReceived = 2;
  figures.expectedRejecters = 1;
  figures.rejectersCameTrue = 1;
  figures.rejectionAccuracy = 1;
  figures.estimate = StandingEstimate::Overestimates;
  EXPECT_EQ(ReflexionLine(person, figures, ','),
            "3. сержант Другий — очікував виборів 3, справдилось 1 (точність 0,333), отримав \"+\" 2; "
            "очікував відхилень 1, справдилось 1 (точність 1,00) — переоцінює");
  // Looks for one phrase of the rule, with the decimal separator passed in, so the rest of the
  // wording may change without breaking the test.
  EXPECT_NE(ReflexionRuleText(',').find("P / Q менше 0,5 "), std::string::npos);

  // A document without weighted figures gives three index lines. Setting the optional
  // weightedCohesion appends two more, the figures and then the explanation of the weights, and
  // leaves the first three where they are.
  ReportDocument document;
  EXPECT_EQ(GroupIndexLines(document, ',').size(), 3u);
  document.weightedCohesion = WeightedCohesionFigures{0.25, 0.125, 0.125, true};
  const std::vector<std::string> lines = GroupIndexLines(document, ',');
  // Stops the test on a wrong count, since the next lines index up to 4.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "Зважений індекс згуртованості: 0,125 (єдності 0,250, розрідності 0,125)");
  EXPECT_EQ(lines[4], kWeightedCohesionWeights);
}

// A pick outranks the default in both directions, and a section without a pick keeps following the
// facts.
TEST(DocumentSections, APickHoldsWhateverTheTestBecomes) {
  DocumentSectionChoice choice;
  choice.Choose(DocumentSection::Matrix, true);
  choice.Choose(DocumentSection::Summary, false);
  // The sizes lie on both sides of the 60-person limit: by default the matrix would be in at 3 and
  // out at 150, yet the pick keeps it in at each.
  for (int n : {3, 150, 46341}) {
    const DocumentSections sections = choice.For({n, false, {}});
    EXPECT_TRUE(sections.Has(DocumentSection::Matrix)) << n;
    EXPECT_FALSE(sections.Has(DocumentSection::Summary)) << n;
    EXPECT_TRUE(sections.Has(DocumentSection::PersonTable)) << n;
  }
  // A later pick for the same section replaces the earlier one, even against the default, which at
  // 3 persons would include the matrix.
  choice.Choose(DocumentSection::Matrix, false);
  EXPECT_FALSE(choice.For({3, false, {}}).Has(DocumentSection::Matrix));
  // Chosen() has three outcomes: picked in, picked out, and no pick at all. Treating the empty
  // optional as false would turn an untouched section into one the user switched off.
  EXPECT_EQ(choice.Chosen(DocumentSection::Matrix), false);
  EXPECT_EQ(choice.Chosen(DocumentSection::PersonTable), std::nullopt);
}

// A set drops duplicates, so a label or object name shared by two sections makes its set smaller
// than kDocumentSections. The list is walked whole, so a section added to it is checked too.
TEST(DocumentSections, EverySectionHasItsOwnLabelAndObjectName) {
  std::set<std::string> labels;
  std::set<std::string> names;
  for (DocumentSection section : kDocumentSections) {
    labels.insert(DocumentSectionLabel(section));
    names.insert(DocumentSectionObjectName(section));
  }
  EXPECT_EQ(labels.size(), kDocumentSections.size());
  EXPECT_EQ(names.size(), kDocumentSections.size());
  EXPECT_STREQ(DocumentSectionLabel(DocumentSection::Matrix), "Соціоматриця");
}

TEST(DocumentSections, ReportTextHasOwnWordsOnlyWhereItDiffers) {
  WorkedExample example;
  example.Tally();
  // The text the program would write for this group, used as the baseline that each case is
  // compared with.
  const std::string written = BuildReportText("3", example.roster, example.matrix, ',');
  struct Case {
    const char* name;
    std::string text;
    bool ownWords;
  };
  // Dropping the carriage returns leaves LF breaks only, as text that has passed through another
  // editor may have.
  std::string lf = written;
  std::erase(lf, '\r');
  // Differences in line breaks and in empty lines at the end do not count as own words; an added
  // or altered line does. The changed case swaps only the first line, cutting the original just
  // after its first line feed. An emptied text also differs from the one written.
  const Case cases[] = {
      {"as written", written, false},
      {"LF line breaks", lf, false},
      {"trailing empty lines", written + "\r\n\r\n", false},
      {"a conclusion added", written + Ansi("Висновок психолога.\r\n"), true},
      {"a line changed", Ansi("Опитано: 4 в/с.\r\n") + written.substr(written.find('\n') + 1), true},
      {"empty", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportTextHasOwnWords(c.text, written), c.ownWords) << c.name;
  // Emptiness by itself is not own words: only the difference from the written text counts, and
  // here there is none.
  EXPECT_FALSE(ReportTextHasOwnWords("", ""));
}

// The block is a heading plus lines in a fixed order: unit, date, question, number tested.
TEST(TitleBlock, LinesForWhatTheTestGives) {
  const year_month_day date{year(2026), month(3), day(5)};
  EXPECT_EQ(MakeTitleBlock("Соціограма", "2 рота", date, "З ким би ви пішли в розвідку?", 12).lines,
            (std::vector<std::string>{"Підрозділ: 2 рота", "Дата: 05.03.2026",
                                      "Питання: З ким би ви пішли в розвідку?", "Опитано: 12 в/с."}));
  // An empty unit or question leaves its line out altogether instead of printing a bare label, so
  // the date moves up to first place.
  const TitleBlock bare = MakeTitleBlock("Соціометричний звіт", "", date, "", 3);
  EXPECT_EQ(bare.heading, "Соціометричний звіт");
  EXPECT_EQ(bare.lines, (std::vector<std::string>{"Дата: 05.03.2026", "Опитано: 3 в/с."}));

  // TestTitleBlock starts from stored properties: the unit is converted from Windows-1251, and the
  // ISO date is turned round to day, month, year.
  TestProperties properties;
  properties.unit = Ansi("Взвод Ґ");
  properties.date = "2026-12-16";
  const TitleBlock test = TestTitleBlock("Соціограма", properties, 7);
  EXPECT_EQ(test.lines.front(), "Підрозділ: Взвод Ґ");
  EXPECT_EQ(test.lines[1], "Дата: 16.12.2026");
}

TEST(TitleBlock, DatesOfIsoTexts) {
  // The fallback differs from each valid date below, so a rejected text cannot be mistaken for a
  // parsed one.
  const year_month_day otherwise{year(2000), month(1), day(1)};
  // A text must have the full zero-padded form, digits only, and name a real day. 29 February
  // passes in 2024, a leap year, and falls back in 2026; a one-digit month, a stray letter, a
  // leading plus sign and an empty text fall back too.
  const std::pair<const char*, year_month_day> cases[] = {
      {"2026-12-16", {year(2026), month(12), day(16)}},
      {"2024-02-29", {year(2024), month(2), day(29)}},
      {"2026-02-29", otherwise},
      {"2026-13-01", otherwise},
      {"2026-1-05", otherwise},
      {"2026-01-0x", otherwise},
      {"+026-01-05", otherwise},
      {"", otherwise},
  };
  for (const auto& [text, date] : cases) EXPECT_EQ(DateOfIsoText(text, otherwise), date) << text;
}

// Person 1 chooses 2; 2 chooses 1; 3 chooses 2 and rejects 4; 1 rejects 4; 4 chooses 2. Nobody
// chooses 3 or 4; 4 is rejected twice.
TEST(DocumentSummary, StarsIsolatedAndRejectedByName) {
  // Each mark reads as who gives it, whom it concerns, and the sign. The fourth person has no name
  // on purpose, to show what the summary prints instead.
  const GroupFixture group{{{Ansi("солдат"), Ansi("Перший")},
                            {Ansi("сержант"), Ansi("Другий")},
                            {Ansi("солдат"), Ansi("Третій")},
                            {Ansi("солдат"), ""}},
                           {{1, 2, "+"}, {2, 1, "+"}, {3, 2, "+"}, {3, 4, "-"}, {1, 4, "-"}, {4, 2, "+"}}};
  // The path is empty, so no unit name can be derived from it; the next statement sets one for the
  // title.
  ReportDocument document = MakeReportDocument(group.MarkedMatrix(), group.Roster(), 4, "", "",
                                               year_month_day{year(2026), month(3), day(5)});
  document.unitName = "1 взвод";
  const DocumentSummary summary = SummarizeDocument(document, ',');
  EXPECT_EQ(summary.title.lines.front(), "Підрозділ: 1 взвод");
  ASSERT_EQ(summary.persons.size(), 3U);
  // The first list runs from the most chosen down: person 2 has three choices and person 1 has
  // one, so the roster's order is reversed.
  EXPECT_EQ(summary.persons[0].names, (std::vector<std::string>{"сержант Другий", "солдат Перший"}));
  // A person may stand in more than one list: number 4 has no choices and two rejections, so it
  // appears here and again in the next list. With no name to show, the number takes its place.
  EXPECT_EQ(summary.persons[1].names, (std::vector<std::string>{"солдат Третій", "№ 4"}));
  EXPECT_EQ(summary.persons[2].names, (std::vector<std::string>{"№ 4"}));
  EXPECT_EQ(summary.indices[0], "Індекс єдності: " + IndexText(document.unity, ','));
}

TEST(DocumentSummary, GroupIndicesToThreeSignificantDigits) {
  WorkedExample example;
  ReportDocument document = MakeReportDocument(example.matrix, example.roster, 3, "", "", {});
  // Here 4 of the 6 possible marks are choices, giving 0,667; cohesion is unity minus disunity,
  // 0,667 - 0,333.
  EXPECT_EQ(GroupIndexLines(document, ','),
            (std::vector<std::string>{"Індекс єдності: 0,667", "Індекс розрідності: 0,333",
                                      "Індекс згуртованості: 0,333"}));
  // A company's small indices keep their value.
  document.unity = 0.0045634;
  document.disunity = 0.0012;
  // Cohesion is a stored figure, so it is set again after the other two change: 0.0045634 - 0.0012
  // = 0.0033634, printed as 0,00336. Two fixed decimals would show all three as zero.
  document.cohesion = document.unity - document.disunity;
  EXPECT_EQ(GroupIndexLines(document, ','),
            (std::vector<std::string>{"Індекс єдності: 0,00456", "Індекс розрідності: 0,00120",
                                      "Індекс згуртованості: 0,00336"}));
}

// Both helpers cut a long list and say how many entries were left out, so the reader can tell that
// it is not whole.
TEST(DocumentSummary, NameListsAndShortenedSubgroups) {
  const std::vector<std::string> names = {"А", "Б", "В"};
  EXPECT_EQ(NameList(names, 3), "А, Б, В");
  EXPECT_EQ(NameList(names, 10), "А, Б, В");
  // With three names and a limit of 1, one is printed and the other 2 are counted. A limit of 0
  // leaves only the total, and an empty list gets a word of its own.
  EXPECT_EQ(NameList(names, 1), "А … і ще 2");
  EXPECT_EQ(NameList(names, 0), "усього 3");
  EXPECT_EQ(NameList({}, 5), "немає");

  const std::vector<std::string> lines = {"Групи взаємних виборів (3 і більше): 0",
                                          "Взаємні пари: 4",
                                          "  a - b",
                                          "  c - d",
                                          "  e - f",
                                          "  g - h",
                                          "Без взаємних виборів: 1",
                                          "  x"};
  // The limit applies to the indented lines under each heading, not to the whole list: of four
  // pairs two stay and "і ще 2" stands for the rest, while the single person under the last
  // heading is untouched. Headings keep their full counts.
  EXPECT_EQ(ShortenedSubgroupLines(lines, 2),
            (std::vector<std::string>{"Групи взаємних виборів (3 і більше): 0", "Взаємні пари: 4", "  a - b",
                                      "  c - d", "  … і ще 2", "Без взаємних виборів: 1", "  x"}));
  // A limit equal to the longest run cuts nothing, so no remainder line appears.
  EXPECT_EQ(ShortenedSubgroupLines(lines, 4), lines);
}

}  // namespace

namespace {

// Who answered stands beside "Опитано" once the document has its figures beyond chance; the
// summary then gives the mutual choices against chance.
TEST(DocumentSummary, RespondentsBesideThoseTestedAndChanceBesideTheIndices) {
  WorkedExample example;
  ReportDocument document = MakeReportDocument(example.matrix, example.roster, 3, "", "", {});
  // Taken before the significance is set, so that the comparison shows exactly one line being
  // added.
  const std::vector<std::string> before = ReportTitleBlock(document).lines;
  // One of the three gave no answer, which gives the 2 of 3 below. It has to be marked before the
  // title lines are built again.
  document.persons[2].noAnswer = true;
  SetDocumentSignificance(document, example.matrix, 0, 0.05);
  std::vector<std::string> after = ReportTitleBlock(document).lines;
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), "Відповіли: 2 з 3");
  // rfind with position 0 matches only at the start of the text, so this is a prefix check.
  EXPECT_EQ(before.back().rfind("Опитано: 3", 0), 0u);
  const DocumentSummary summary = SummarizeDocument(document, ',');
  ASSERT_FALSE(summary.chance.empty());
  EXPECT_EQ(summary.chance[0].rfind("Взаємних виборів: ", 0), 0u) << summary.chance[0];
}

}  // namespace

namespace {

// A test of several criteria: each criterion's persons' table and sociogram follow the user's pick
// for that criterion, then the pick for the whole section, then the default; the other sections
// stay whole.
TEST(DocumentSections, PartsPerCriterionFollowTheirOwnPickThenTheSections) {
  // Three questions make three criteria, numbered from 0 in these calls.
  const DocumentFacts facts{3, false, {"Перше?", "Друге?", "Третє?"}};
  DocumentSectionChoice choice;
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(choice.For(facts).HasFor(DocumentSection::PersonTable, k));
    EXPECT_TRUE(choice.For(facts).HasFor(DocumentSection::Sociogram, k));
  }
  // The whole section is switched off, then criterion 1 alone is switched on, which gives false,
  // true, false. The persons' table has no pick for the section, so criteria 0 and 1 keep the
  // default and only 2 goes out.
  choice.Choose(DocumentSection::Sociogram, false);
  choice.ChooseFor(DocumentSection::Sociogram, 1, true);
  choice.ChooseFor(DocumentSection::PersonTable, 2, false);
  const DocumentSections sections = choice.For(facts);
  const bool sociograms[] = {false, true, false};
  const bool persons[] = {true, true, false};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(sections.HasFor(DocumentSection::Sociogram, k), sociograms[k]) << k;
    EXPECT_EQ(sections.HasFor(DocumentSection::PersonTable, k), persons[k]) << k;
  }
  EXPECT_TRUE(IsPerCriterion(DocumentSection::PersonTable));
  EXPECT_FALSE(IsPerCriterion(DocumentSection::Matrix));
  // A criterion beyond the test's follows the whole section.
  EXPECT_FALSE(sections.HasFor(DocumentSection::Sociogram, 7));
}

// Labels and object names count criteria from 1 while the argument counts from 0, so index 1 reads
// as "критерій 2". Without a question the colon is left out as well.
TEST(DocumentSections, ACriterionsItemNamesItsQuestionShortened) {
  EXPECT_EQ(CriterionSectionLabel(DocumentSection::PersonTable, 1, "З ким би ви провели відпустку?"),
            "Особи — критерій 2: З ким би ви провели відпустку?");
  EXPECT_EQ(CriterionSectionLabel(DocumentSection::Sociogram, 0, ""), "Соціограма — критерій 1");
  const std::string longQuestion(60, 'a');
  // The question is cut to 40 characters, not bytes: "Ї" takes two bytes in UTF-8 but counts as
  // one, leaving room for 39 letters before the ellipsis. Cutting by bytes could split a letter.
  EXPECT_EQ(CriterionSectionLabel(DocumentSection::Sociogram, 2, "Ї" + longQuestion),
            "Соціограма — критерій 3: Ї" + std::string(39, 'a') + "…");
  EXPECT_EQ(CriterionSectionObjectName(DocumentSection::Sociogram, 2), "DocumentSociogramItem3");
}

}  // namespace
