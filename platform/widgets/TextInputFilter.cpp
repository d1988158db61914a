/*
 * Turns control characters in a line edit's input into spaces, refuses input that Windows-1251
 * cannot hold, and explains a refusal in a tooltip under the field.
 */
#include "platform/widgets/TextInputFilter.h"

#include <QLineEdit>
#include <QToolTip>

#include "platform/core/Text.h"

QValidator::State AnsiTextValidator::validate(QString& input, int&) const {
  // Each replacement is one character for one, so the cursor position needs no change.
  for (QChar& c : input) {
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  }
  return FitsCp1251(input.toStdString()) ? Acceptable : Invalid;
}

QString RefusedCharacterNote() {
  return QStringLiteral(
      "Символ не введено: його немає в кодуванні Windows-1251, у якому програма зберігає файли.");
}

void AcceptOnlyAnsiText(QLineEdit* field) {
  field->setValidator(new AnsiTextValidator(field));
  QObject::connect(field, &QLineEdit::inputRejected, field, [field] {
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), RefusedCharacterNote(), field);
  });
}
