#pragma once

class QObject;

namespace rv {

// What a search dialog asks of the list that showed it.
class ISearchDelegate {
public:
    virtual ~ISearchDelegate() = default;
    // Runs the basic search the dialog describes.
    virtual void ProceedWithBasicSearch(QObject* from) = 0;
    // Runs the advanced search the dialog describes.
    virtual void ProceedWithAdvancedSearch(QObject* from) = 0;
    // Replaces the basic dialog by the advanced one.
    virtual void AdvancedSearchRequired() = 0;
};

} // namespace rv
