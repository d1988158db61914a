#pragma once

#include <QValidator>

class QLineEdit;

// What a one-line field of the program's texts takes: characters the program's files can hold.
// Each control character typed or pasted (TAB, CR, LF and the rest) becomes a single space, as a
// TAB or a line break inside a text would split a row of a file; an input holding a character
// that Windows-1251 lacks is refused whole, so that no text silently turns into "?".
class AnsiTextValidator : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// The note shown beside a field when it refuses an input.
QString RefusedCharacterNote();

// Gives the field an AnsiTextValidator and shows RefusedCharacterNote() as a tooltip at the field
// whenever it refuses an input.
void AcceptOnlyAnsiText(QLineEdit* field);
