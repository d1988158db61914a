#include "help/Unit5.h"

#include "platform/core/LineList.h"
#include "platform/core/Text.h"

TForm5* Form5 = nullptr;

namespace {

// The lines that hold text; the empty ones after them need not show.
constexpr int kTextLines = 20;

const char* const kHelpLines[] = {
    "Програма Гуртограф розрахована для спрощення роботи з тестування",
    "по соціметрії. ",
    "",
    "Соціометрія — теорія вивчення міжособистісних відносин,",
    "засновником якої є австрійсько-американський психолог",
    "і соціолог Якоб Л. Морено. Рідше соціометрією називають",
    "метод дослідження зв’язків та ієрархії всередині малих груп.",
    "",
    "Етапи роботи з програмою:",
    "",
    "1. Увійти в вкладку \"База о\\с\" - \"Загрузити базу о\\с\"",
    "2. У вікні \"Створення бази о\\с\" не забуваємо вказати кількість опитуємих",
    "військовослужбовців",
    "3. Розтавити \"+\" та \"-\"",
    "4. У вікні \"Звіт\" вибрати \"Розрахувати тест\" а потім \"Створити звіт\"",
    "5. Все тест підрахований, тепер його можна зберегти - вкладка \"Файл\"",
    "і вибрати \"Зберегти тест в тхт файл\". В тхт файлі буде збережена вся ",
    "робота (таблиця підрахування та звіт)",
    "6. Відкривши збережений тхт дані можна скопіювати і вставити в чистий",
    // "Е" of "Еxcel" is the Cyrillic letter, as the help text has always had it.
    "документ Еxcel, де подальшо можна прикрасити та озобити по потребі.",
    "",
    "",
    "",
    "",
};

}  // namespace

TForm5::TForm5(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("Form5"));
  SetCaption(QStringLiteral("Справка"));
  SetBorderStyle(bsDialog);
  SetClientSize(397, 294);
  SetPosition(poDesktopCenter);
  SetFontSpec(QStringLiteral("Tahoma"), 11);

  Memo1 = new TMemo(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  AlignClient(Memo1);
  LineList lines;
  for (const char* line : kHelpLines) lines.push_back(Ansi(line));
  Memo1->SetText(JoinLines(lines));
  Memo1->SetEnabled(false);
  // Not editable, but as readable as any text: grey on grey would fail the 4.5:1 contrast asked
  // of body text.
  Memo1->KeepTextColourWhenDisabled();
  Memo1->FitLines(kTextLines);
}
