#pragma once

#include <functional>

#include "documents/DocumentSections.h"

class QWidget;
class TMenuItem;

// Fills a submenu ("Файл" → "Розділи документа") with one checkable item per section, each with its
// objectName. As the submenu opens, the items show what a document made now would hold (the
// defaults follow the test: `facts` tells them); choosing an item makes that setting the session's
// pick in `choice`, which must outlive the items. owner: the window the items belong to. A test of
// several criteria shows, in place of the persons' table and the sociogram, one item of each per
// criterion ("Особи — критерій 2: …", objectName "DocumentPersonsItem2"), made again as the
// criteria change.
void AddDocumentSectionItems(TMenuItem& menu, QWidget* owner, DocumentSectionChoice& choice,
                             std::function<DocumentFacts()> facts);
