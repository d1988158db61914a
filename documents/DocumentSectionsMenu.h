#pragma once

#include <functional>

#include "documents/DocumentSections.h"

class QWidget;
class TMenuItem;

// Fills a submenu ("Файл" → "Розділи документа") with one checkable item per section, each with its
// objectName. As the submenu opens, the items show what a document made now would hold (the
// defaults follow the test: `facts` tells them); choosing an item makes that setting the session's
// pick in `choice`, which must outlive the items. owner: the window the items belong to.
void AddDocumentSectionItems(TMenuItem& menu, QWidget* owner, DocumentSectionChoice& choice,
                             std::function<DocumentFacts()> facts);
