/*
 * Fills the submenu with checkable items and keeps them in step with the test's facts and the
 * session's picks. SectionItem builds an item whose click writes a pick into the shared `choice`;
 * AddDocumentSectionItems adds one per section, then refreshes them through `show`, once at the
 * end of the call and again as the submenu opens. No check mark is a source of truth: marks are
 * set from choice.For(facts()).
 */
#include "documents/DocumentSectionsMenu.h"

#include <QMenu>
#include <memory>

#include "platform/widgets/Menu.h"

namespace {

// A checkable item of one section, or of one criterion's part of it (criterion < 0: the section).
TMenuItem* SectionItem(QWidget* owner, DocumentSectionChoice& choice,
                       const std::function<DocumentFacts()>& facts, DocumentSection section, int criterion,
                       const DocumentFacts& now) {
  // A criterion from 0 up must be an index into now.criterionQuestions, since its question goes
  // into the item's text.
  const bool whole = criterion < 0;
  auto* item = new TMenuItem(
      QString::fromStdString(whole ? DocumentSectionObjectName(section)
                                   : CriterionSectionObjectName(section, criterion)),
      QString::fromStdString(
          whole ? DocumentSectionLabel(section)
                : CriterionSectionLabel(section, criterion, now.criterionQuestions[std::size_t(criterion)])),
      owner);
  item->setCheckable(true);
  // What the document holds now turns, whatever check mark the item showed last.
  item->OnClick = [&choice, section, criterion, whole, item, facts] {
    const DocumentSections sections = choice.For(facts());
    const bool included = !(whole ? sections.Has(section) : sections.HasFor(section, criterion));
    if (whole)
      choice.Choose(section, included);
    else
      choice.ChooseFor(section, criterion, included);
    // Qt flips a checkable action's mark itself on a click, so the mark is set to the setting just
    // stored.
    item->setChecked(included);
  };
  return item;
}

// The items of the criteria's parts of the sections, made again when the criteria change.
struct CriterionItems {
  // The questions the items were made for; while they equal the current ones the items are kept.
  // Both start empty, so a test of one criterion makes none.
  std::vector<std::string> questions;
  std::vector<std::tuple<DocumentSection, int, TMenuItem*>> items;
};

}  // namespace

void AddDocumentSectionItems(TMenuItem& menu, QWidget* owner, DocumentSectionChoice& choice,
                             std::function<DocumentFacts()> facts) {
  std::vector<std::pair<DocumentSection, TMenuItem*>> items;
  const DocumentFacts first = facts();
  for (DocumentSection section : kDocumentSections) {
    TMenuItem* item = SectionItem(owner, choice, facts, section, -1, first);
    menu.Add(item);
    items.emplace_back(section, item);
  }
  auto perCriterion = std::make_shared<CriterionItems>();
  // connect copies this lambda, and the shared pointer lets the copies work on one list of items.
  // `facts` is moved only here, after the loop above has given the items their copies.
  const auto show = [&choice, &menu, owner, items, perCriterion, facts = std::move(facts)] {
    const DocumentFacts now = facts();
    if (now.criterionQuestions != perCriterion->questions) {
      // Deleting a QAction also takes it out of the menu, so no old item stays behind.
      for (const auto& [section, criterion, item] : perCriterion->items) delete item;
      perCriterion->items.clear();
      perCriterion->questions = now.criterionQuestions;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const DocumentSection section = items[i].first;
        if (!IsPerCriterion(section)) continue;
        items[i].second->setVisible(now.criterionQuestions.empty());
        // New items go in before the section's successor, so they stand in criterion order where
        // the hidden item is: those of PersonTable come before Matrix. For a last section, null
        // appends.
        QAction* next = i + 1 < items.size() ? items[i + 1].second : nullptr;
        for (int k = 0; k < static_cast<int>(now.criterionQuestions.size()); ++k) {
          TMenuItem* item = SectionItem(owner, choice, facts, section, k, now);
          menu.Submenu()->insertAction(next, item);
          perCriterion->items.emplace_back(section, k, item);
        }
      }
    }
    const DocumentSections sections = choice.For(now);
    for (const auto& [section, item] : items) item->setChecked(sections.Has(section));
    for (const auto& [section, criterion, item] : perCriterion->items)
      item->setChecked(sections.HasFor(section, criterion));
  };
  show();
  QObject::connect(menu.Submenu(), &QMenu::aboutToShow, menu.Submenu(), show);
}
