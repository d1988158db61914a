/*
 * Builds the checkable section items and keeps their marks in step with the choice and the test's
 * current facts. A click records a pick in the choice, and each opening of the submenu recomputes
 * every mark.
 */
#include "documents/DocumentSectionsMenu.h"

#include <QMenu>

#include "platform/widgets/Menu.h"

void AddDocumentSectionItems(TMenuItem& menu, QWidget* owner, DocumentSectionChoice& choice,
                             std::function<DocumentFacts()> facts) {
  std::vector<std::pair<DocumentSection, TMenuItem*>> items;
  for (DocumentSection section : kDocumentSections) {
    auto* item = new TMenuItem(QString::fromLatin1(DocumentSectionObjectName(section)),
                               QString::fromUtf8(DocumentSectionLabel(section)), owner);
    item->setCheckable(true);
    // What the document holds now turns, whatever check mark the item showed last.
    item->OnClick = [&choice, section, item, facts] {
      const bool included = !choice.For(facts()).Has(section);
      choice.Choose(section, included);
      item->setChecked(included);
    };
    menu.Add(item);
    items.emplace_back(section, item);
  }
  // The items are captured by copy because this closure outlives the function; facts can be moved
  // only now, after each click handler has taken its own copy.
  const auto show = [&choice, items, facts = std::move(facts)] {
    const DocumentSections sections = choice.For(facts());
    for (const auto& [section, item] : items) item->setChecked(sections.Has(section));
  };
  show();
  QObject::connect(menu.Submenu(), &QMenu::aboutToShow, menu.Submenu(), show);
}
