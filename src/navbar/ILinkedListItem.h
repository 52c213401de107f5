#pragma once

namespace rv {

// An element of a doubly linked list, told its previous and next element.
class ILinkedListItem {
public:
    virtual ~ILinkedListItem() = default;
    virtual void DefinePreviousElement(ILinkedListItem* element) { (void)element; }
    virtual void DefineNextElement(ILinkedListItem* element) { (void)element; }
};

} // namespace rv
