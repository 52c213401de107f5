#pragma once

#include "platform/automation/KeyedCollection.h"

#include <QString>

namespace rv {

// Search result sets are collections of list keys, each stored as item and as key. The
// advanced search joins the sets of its criterion rows strictly from left to right with
// these procedures. A null operand stands for a set that was never made. Keys come from
// ids of the model, which differ in case, so the sets made here compare keys exactly.

// Every item of a whose text is a key of b, in the order of a, keyed by its text. Empty
// when either operand is null.
KeyedCollection IntersectCollections(const KeyedCollection* a, const KeyedCollection* b);

// Every item of a, then every item of b whose text is not yet a key; each keyed by its
// text. Empty when either operand is null.
KeyedCollection UnionCollections(const KeyedCollection* a, const KeyedCollection* b);

// True when c holds an item under key; False for a null collection or a missing key.
bool CollectionHasKey(const KeyedCollection* c, const QString& key);

} // namespace rv
