#include "MIRVVList.h"

#include "listitems/CreateDownloadItem.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/KeyedListItem.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/xml/XPathLiteral.h"
#include "search/AOVCriteria.h"
#include "search/ContentLookAhead.h"
#include "search/NumericText.h"
#include "search/ResultSets.h"
#include "search/ToggleAndOr.h"
#include "search/frmAdvancedSearch.h"
#include "search/frmBasicSearch.h"
#include "search/frmSlowOperation.h"
#include "shared/StartupTables.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSet>
#include <algorithm>
#include <memory>

namespace rv {
namespace {

// Every element (suffix "//*") or every document (suffix "//leaf") below module i.
QString moduleXPath(int i, const QString& below)
{
    return QStringLiteral("/mirv/lifecycle/node[@token=\"%1\"]%2").arg(ModuleFolderNames[i], below);
}

// The search text in lower case, trimmed, with single blanks between the words.
QString searchPhrase(const QString& text)
{
    QString phrase = text.toLower().trimmed();
    while (phrase.contains(QLatin1String("  ")))
        phrase.replace(QLatin1String("  "), QLatin1String(" "));
    return phrase;
}

// The rows that take part in a search, in order.
std::vector<const AOVCriteria*> activeRows(frmAdvancedSearch& form)
{
    std::vector<const AOVCriteria*> rows;
    for (int i = 0; i < frmAdvancedSearch::kRows; ++i) {
        if (form.AOVCriterias(i)->isRowEnabled())
            rows.push_back(form.AOVCriterias(i));
    }
    return rows;
}

int checkedModuleCount(const std::function<QCheckBox*(int)>& box)
{
    int count = 0;
    for (int i = 1; i <= 5; ++i)
        count += box(i)->isChecked() ? 1 : 0;
    return count;
}

// For each leaf, in the loop's order, the document whose content the loop will test there.
std::vector<std::optional<QString>> contentToTest(const std::vector<XmlNode>& leaves, int mask)
{
    std::vector<std::optional<QString>> hrefs(leaves.size());
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const std::optional<qint32> subType =
            longValue(leaves[i].attribute(QStringLiteral("subType")).value_or(QString()));
        if (subType && (*subType & mask) >= 1)
            hrefs[i] = leaves[i].attribute(QStringLiteral("href"));
    }
    return hrefs;
}

} // namespace

bool MIRVVList::ShowSearchWindow()
{
    searchDone_ = false;
    auto form = std::make_unique<frmBasicSearch>(this);
    basicSearchForm_ = form.get();
    form->SearchDelegate = this;
    resumeNext([&] { DoEvents(); });
    resumeNext([&] { ShowModal(*form, this); });
    basicSearchForm_ = nullptr;
    return searchDone_;
}

void MIRVVList::ProceedWithBasicSearch(QObject* from)
{
    frmSlowOperation progress(this);
    if (progressPause_) {
        SlowOperationClock clock = SlowOperationClock::system();
        clock.sleep = progressPause_;
        progress.setClock(std::move(clock));
    }
    resumeNext(
        [&] { progress.StartIterations(this, QStringLiteral("BasicSearchHandler"), this, from); });
    if (auto* form = qobject_cast<frmBasicSearch*>(from))
        form->Unload();
}

void MIRVVList::BasicSearchHandler(QObject* sender, QObject* methodData)
{
    hitCounter_ = 0;
    auto* progress = dynamic_cast<ISlowOperationPresentation*>(sender);
    auto* form = qobject_cast<frmBasicSearch*>(methodData);
    // Ids differ in case: the hits compare them exactly.
    KeyedCollection titleHits(Qt::CaseSensitive);
    KeyedCollection contentHits(Qt::CaseSensitive);

    // Setting up: failures here are passed over, a missing dialog among them.
    const auto dialog = [&]() -> frmBasicSearch& {
        if (!form)
            raiseError(ErrObjectNotSet);
        return *form;
    };
    resumeNext([&] { HideViews(true); });
    resumeNext([&] { DoEvents(); });
    int modules = 0;
    int mask = 0;
    bool titles = false;
    bool content = false;
    resumeNext([&] { modules = checkedModuleCount([&](int i) { return dialog().chkModule(i); }); });
    for (int i = 1; i <= 3; ++i) {
        resumeNext([&] {
            if (dialog().chkSubmissionType(i)->isChecked())
                mask |= dialog().chkSubmissionType(i)->property("Tag").toString().toInt();
        });
    }
    resumeNext([&] {
        titles = dialog().chkMetadata()->isChecked();
        content = dialog().chkContent()->isChecked();
    });
    long long candidates = 0;
    if (modules < 5) {
        for (int i = 1; i <= 5; ++i) {
            resumeNext([&] {
                if (dialog().chkModule(i)->isChecked())
                    candidates += static_cast<long long>(
                        domNode_.selectNodes(moduleXPath(i, QStringLiteral("//leaf"))).size());
            });
        }
    } else {
        resumeNext([&] {
            candidates = static_cast<long long>(
                domNode_.selectNodes(QStringLiteral("/mirv/lifecycle//leaf")).size());
        });
    }
    QString phrase;
    resumeNext([&] { phrase = searchPhrase(dialog().txtPattern()->text()); });
    lastSearchPhrase_ = phrase;

    // From here a failure, Cancel or Stop ends the run.
    const ErrorInfo failure = resumeNext([&] {
        if (!progress || !form)
            raiseError(ErrObjectNotSet);
        progress->SetTotalCount(
            Currency::fromUnits(candidates * ((content ? 1 : 0) + (titles ? 1 : 0))));
        const QString host = getByName(sourceObj_, QStringLiteral("host")).toString();
        if (host.isEmpty()) {
            std::vector<XmlNode> leaves;
            for (int i = 1; i <= 5; ++i) {
                if (!form->chkModule(i)->isChecked())
                    continue;
                for (const XmlNode& leaf :
                     domNode_.selectNodes(moduleXPath(i, QStringLiteral("//leaf"))))
                    leaves.push_back(leaf);
            }
            // The contents are read on worker threads ahead of the loop, which takes each
            // result at its document's turn; leaving this block drops the work ahead.
            std::optional<ContentLookAhead> ahead;
            if (content)
                ahead.emplace(
                    contentToTest(leaves, mask),
                    [test = contentTest_, phrase](const QString& root, const QString& href,
                                                  std::stop_token stop) {
                        return test(root, href, phrase, stop);
                    },
                    contentLimits_);
            // While a result is awaited the window stays live; Cancel ends the wait, while
            // after Stop the document under way is waited for and its hit counts.
            const auto whileWaiting = [&] {
                DoEvents();
                if (progress->CancelState())
                    progress->Idle();
            };
            for (std::size_t position = 0; position < leaves.size(); ++position) {
                const XmlNode& leaf = leaves[position];
                const QString id = requiredAttribute(leaf, QStringLiteral("id"));
                progress->Idle();
                const std::optional<qint32> subType =
                    longValue(requiredAttribute(leaf, QStringLiteral("subType")));
                if (!subType)
                    raiseError(13);
                if ((*subType & mask) < 1)
                    continue;
                if (titles) {
                    const QString title = requiredAttribute(leaf, QStringLiteral("title"));
                    if ((title.toLower().contains(phrase) || phrase == QLatin1String("*")) &&
                        !titleHits.Exists(id)) {
                        titleHits.Add(id, id);
                        ++hitCounter_;
                    }
                    progress->SetCurrentCount(Currency::fromUnits(1));
                }
                progress->Idle();
                if (content) {
                    // A deleted document's version has no file to look into.
                    const std::optional<QString> href = leaf.attribute(QStringLiteral("href"));
                    if (href &&
                        DocumentContainsPhrase(*href, phrase,
                                               [&](const QString& root) {
                                                   return ahead->result(position, root, *href,
                                                                        whileWaiting);
                                               }) >= 1 &&
                        !contentHits.Exists(id)) {
                        contentHits.Add(id, id);
                        ++hitCounter_;
                    }
                    progress->SetCurrentCount(Currency::fromUnits(1));
                }
                progress->SetInfo(QString::number(hitCounter_));
                progress->Idle();
            }
        }
        showSearchHits(contentHits, titleHits);
        finishSearch();
    });
    if (!failure)
        return;

    resumeNext([&] { DoEvents(); });
    if (failure.number == ErrStopPressed) {
        resumeNext([&] {
            showSearchHits(contentHits, titleHits);
            finishSearch();
        });
    }
    resumeNext([&] { EndTrans(); });
}

long MIRVVList::DocumentContainsPhrase(const QString& href, const QString& phrase,
                                       const std::function<bool(const QString& root)>& test)
{
    // A document that cannot be read (missing, broken, outside the submission folder) is
    // no hit, and the search goes on with the next one.
    long result = 0;
    resumeNext([&] {
        DoEvents();
        DoEvents();
        const QString root = callByName(sourceObj_, QStringLiteral("prePath"), {1}).toString();
        if (href.right(3).toLower() != QLatin1String("pdf"))
            DoEvents();
        result = (test ? test(root) : contentTest_(root, href, phrase, {})) ? 1 : 0;
    });
    return result;
}

void MIRVVList::showSearchHits(const KeyedCollection& contentHits, const KeyedCollection& titleHits)
{
    Reset();
    const auto appendHits = [&](const KeyedCollection& hits) {
        for (int i = 1; i <= hits.Count(); ++i)
            Append(QStringLiteral("//leaf[@id=%1]").arg(xpathLiteral(hits.Item(i).toString())));
    };
    entryTextPrefix_ = QStringLiteral("c: ");
    appendHits(contentHits);
    entryTextPrefix_ = QStringLiteral("m: ");
    appendHits(titleHits);
}

void MIRVVList::finishSearch()
{
    RemoveEmptyFolders();
    if (theList_->itemCount() >= 1)
        theList_->setSelectedItem(theList_->itemByIndex(0));
    CalculateStatusString();
    HideViews(false);
    expandSearchResults();
}

void MIRVVList::expandSearchResults()
{
    QObject* owner = objectFromVariant(getByName(container(), QStringLiteral("owner")));
    QObject* band = objectFromVariant(getByName(owner, QStringLiteral("SearchList")));
    callByName(band, QStringLiteral("Expand"));
    DoEvents();
    searchDone_ = true;
}

void MIRVVList::AdvancedSearchRequired()
{
    resumeNext([&] {
        if (basicSearchForm_)
            basicSearchForm_->Unload();
    });
    resumeNext([&] { DoEvents(); });
    frmAdvancedSearch form(this);
    resumeNext([&] { DoEvents(); });
    form.SearchDelegate = this;
    resumeNext([&] { ShowModal(form, this); });
}

void MIRVVList::ProceedWithAdvancedSearch(QObject* from)
{
    auto* form = qobject_cast<frmAdvancedSearch*>(from);
    if (!form)
        return;
    // The entries shown leave the views while the search runs. A failure puts them back,
    // so that the list is as it was before, and then passes on to the caller.
    KeyedListView::TakenRows shownRows = theList_->takeRows();
    KeyedTreeView::TakenNodes shownNodes = theTree_->takeNodes();
    const ErrorInfo failure = resumeNext([&] { runAdvancedSearch(*form); });
    if (failure) {
        theTree_->restoreNodes(std::move(shownNodes));
        theList_->restoreRows(std::move(shownRows));
        resumeNext([&] { CalculateStatusString(); });
    }
    form->Unload();
    HideViews(false);
    if (failure)
        throw AutomationError(failure.number, failure.description);
    lastSearchPhrase_.clear();
    resumeNext([&] { expandSearchResults(); });
}

void MIRVVList::runAdvancedSearch(frmAdvancedSearch& form)
{
    Reset();
    HideViews(true);
    if (domNode_.isNull())
        return;

    std::vector<XmlNodeList> candidates;
    const int modules = checkedModuleCount([&](int i) { return form.chkModule(i); });
    if (modules < 5) {
        for (int i = 1; i <= 5; ++i) {
            if (form.chkModule(i)->isChecked())
                candidates.push_back(domNode_.selectNodes(moduleXPath(i, QStringLiteral("//*"))));
        }
    } else {
        candidates.push_back(domNode_.selectNodes(QStringLiteral("/mirv/lifecycle//*")));
    }

    const std::vector<const AOVCriteria*> rows = activeRows(form);
    // Where every row judges an entry by its record alone and the list shows what it is
    // given, only the documents that satisfy the rows need to be listed; otherwise every
    // candidate is listed and the others removed again.
    const bool judgedByRecord =
        std::none_of(rows.begin(), rows.end(),
                     [](const AOVCriteria* row) { return row->ReadsTheTree(); }) &&
        !IsRevisionsBand() && !IsLifeCycleBand();
    if (judgedByRecord)
        listDocumentsThatSatisfy(form, candidates);
    else
        listCandidatesThenRemoveOthers(form, candidates);

    RemoveEmptyFolders();
    if (theList_->itemCount() >= 1)
        theList_->setSelectedItem(theList_->itemByIndex(0));
    CalculateStatusString();
}

KeyedCollection
MIRVVList::combinedResult(frmAdvancedSearch& form,
                          const std::function<KeyedCollection(const AOVCriteria& row)>& setOf)
{
    // Strictly left to right: "A or B and C" is "(A or B) and C".
    KeyedCollection result(Qt::CaseSensitive);
    for (int i = 0; i < frmAdvancedSearch::kRows; ++i) {
        const AOVCriteria* row = form.AOVCriterias(i);
        if (!row->isRowEnabled())
            continue;
        const KeyedCollection set = setOf(*row);
        if (i > 0 && form.Toggle(i - 1)->Value() == QLatin1String("and"))
            result = IntersectCollections(&result, &set);
        else
            result = UnionCollections(&result, &set);
    }
    return result;
}

void MIRVVList::listDocumentsThatSatisfy(frmAdvancedSearch& form,
                                         const std::vector<XmlNodeList>& candidates)
{
    const std::vector<const AOVCriteria*> rows = activeRows(form);
    // The documents the list would show (the first of each key, with an href), each judged
    // by every row on the record the list would hold; the record is not kept.
    struct Document {
        XmlNode node;
        QString key;
        std::vector<bool> satisfies; // by row
    };
    std::vector<Document> documents;
    QSet<QString> keys;
    for (const XmlNodeList& nodes : candidates) {
        for (const XmlNode& node : nodes) {
            if (node.nodeName() != QLatin1String("leaf"))
                continue;
            const std::shared_ptr<DownloadItem> entry = CreateDownloadItem(node, false);
            if (entry->Href.size() < 3 || entry->Key.isEmpty() || keys.contains(entry->Key))
                continue;
            keys.insert(entry->Key);
            Document document{node, entry->Key, {}};
            for (const AOVCriteria* row : rows)
                document.satisfies.push_back(row->Accepts(entry.get(), theList_, theTree_));
            documents.push_back(std::move(document));
        }
    }
    const KeyedCollection result = combinedResult(form, [&](const AOVCriteria& row) {
        const auto position = std::size_t(std::find(rows.begin(), rows.end(), &row) - rows.begin());
        KeyedCollection set(Qt::CaseSensitive);
        for (const Document& document : documents) {
            if (document.satisfies.at(position))
                set.Add(document.key, document.key);
        }
        return set;
    });
    for (const Document& document : documents) {
        if (CollectionHasKey(&result, document.key))
            Append(QVariant::fromValue(document.node));
    }
}

void MIRVVList::listCandidatesThenRemoveOthers(frmAdvancedSearch& form,
                                               const std::vector<XmlNodeList>& candidates)
{
    for (const XmlNodeList& nodes : candidates)
        Append(QVariant::fromValue(nodes));
    const KeyedCollection result = combinedResult(form, [&](const AOVCriteria& row) {
        KeyedCollection keys = ListKeys();
        return row.GetResultsetFrom(theList_, theTree_, keys);
    });

    // Entries in no set leave the tree, then the list all at once: one at a time, every
    // later row of the list would move each time. An entry without a tree node still
    // leaves the list.
    const auto unwanted = [&](const KeyedListItem& item) {
        return !CollectionHasKey(&result, item.key());
    };
    for (int position = 0; position < theList_->itemCount(); ++position) {
        const KeyedListItem& item = *theList_->itemByIndex(position);
        if (unwanted(item))
            resumeNext([&] { theTree_->removeNode(item.key()); });
    }
    theList_->removeItemsIf(unwanted);
}

} // namespace rv
