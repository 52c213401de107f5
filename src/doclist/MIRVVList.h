#pragma once

#include "doclist/ToolbarClicksHandler.h"
#include "listitems/DocumentReading.h"
#include "listitems/DownloadItem.h"
#include "platform/automation/KeyedCollection.h"
#include "platform/automation/ObjectSafety.h"
#include "platform/work/WorkAheadCore.h"
#include "platform/xml/XmlDocument.h"
#include "search/DocumentContent.h"
#include "search/ISearchDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace rv {

// The folder a download goes into below the chosen one: the base's last segment and "/".
QString downloadFolderSegment(const QString& base);

class AOVCriteria;
class frmAdvancedSearch;
class frmBasicSearch;
class ImageList;
class KeyedItemView;
class KeyedListItem;
class KeyedListView;
class KeyedTreeNode;
class KeyedTreeView;
class PopupMenu;
class StatusLine;
class ToolBar;

// The document list control: entries of the submission model as a flat list of documents
// and as a folder tree, with a toolbar of commands and a status line. It learns which band
// it sits in only by asking its container (parent) for owner and the owner's band members
// by name, and reaches the page's host object only by member name.
class MIRVVList : public QWidget,
                  public IToolbarClicksHandler,
                  public ObjectSafety,
                  public ISearchDelegate {
    Q_OBJECT
    Q_PROPERTY(bool firstNodeFlag READ firstNodeFlag WRITE setFirstNodeFlag)
    Q_PROPERTY(QString XPathOfSelectedItem READ XPathOfSelectedItem)
public:
    explicit MIRVVList(QWidget* parent = nullptr);
    ~MIRVVList() override;

    // --- the public surface, in slot order ---
    bool firstNodeFlag() const { return firstNodeFlag_; }
    void setFirstNodeFlag(bool value) { firstNodeFlag_ = value; }
    Q_INVOKABLE void FakeOn() {}
    // No word processor can be driven here: asking for one raises 429.
    Q_INVOKABLE QObject* Word();
    Q_INVOKABLE void DocumentFrame(QObject* frame);
    Q_INVOKABLE void SourceObj(QObject* host);
    Q_INVOKABLE bool EnsureFocused();
    Q_INVOKABLE void BonePath(const QString& path) { bonePath_ = path; }
    // A text (an XPath, or "*" for every document), an XML node, or a node list.
    Q_INVOKABLE void Append(const QVariant& Item);
    Q_INVOKABLE void InitState(const QVariant& Mirv, const QString& bone, const QString& who,
                               QObject* previousItem, QObject* nextItem);
    Q_INVOKABLE void Mirv(const QVariant& node);
    Q_INVOKABLE void DownloadButton(int value);
    Q_INVOKABLE void RemoveButtons(int value);
    Q_INVOKABLE void PrintButton(int value);
    Q_INVOKABLE void SubmitButton(int value);
    Q_INVOKABLE void OpenButton(int value);
    Q_INVOKABLE void BeginTrans();
    Q_INVOKABLE void EndTrans();
    Q_INVOKABLE void Reset();
    QString XPathOfSelectedItem() const;
    Q_INVOKABLE bool IsThereSuchLeaf(const QString& ID) const;
    Q_INVOKABLE void EnsureVisibleLeaf(const QString& ID);
    Q_INVOKABLE void SelectModule(const QString& ID);
    Q_INVOKABLE void SelectDocument(const QString& ID);
    // The basic search dialog (and from it the advanced one); True when a search ran.
    Q_INVOKABLE bool ShowSearchWindow();
    // The basic search's worker, called by name by the progress dialog.
    Q_INVOKABLE void BasicSearchHandler(QObject* sender, QObject* methodData);

    // --- as the search dialogs' delegate ---
    void ProceedWithBasicSearch(QObject* from) override;
    void ProceedWithAdvancedSearch(QObject* from) override;
    void AdvancedSearchRequired() override;

    // --- the commands ---
    Q_INVOKABLE void SwitchToListView() override;
    Q_INVOKABLE void SwitchToTreeView() override;
    Q_INVOKABLE void RemoveSelectedItem() override;
    Q_INVOKABLE void RemoveAllItems() override;
    Q_INVOKABLE void DownloadItems() override;
    Q_INVOKABLE void PrintItems() override;
    Q_INVOKABLE void CalculateStatusString() override;
    void SetRemoveSelectedItemStatus(QTreeWidgetItem* SelectedItem) override;
    Q_INVOKABLE void OpenDocument() override;
    Q_INVOKABLE void SubmitToAgency() override {}
    // As a string receiver: takes nothing from the picker and accepts.
    Q_INVOKABLE bool ReceiveString(const QString& Value);

    // --- members for the library's own objects ---
    Q_INVOKABLE bool IsRevisionsBand();
    Q_INVOKABLE bool IsLifeCycleBand();
    Q_INVOKABLE bool IsSnapShotBand();
    Q_INVOKABLE rv::XmlNode DomNode() const { return domNode_; }
    // Every list item's key, in list order, each keyed by itself and compared exactly (the
    // search's candidates).
    KeyedCollection ListKeys() const;
    XmlNode SelectedLeafXmlNode() const;
    bool NodeExists(const QString& key) const;
    void ClearAll();
    void RemoveEmptyFolders();
    void HideViews(bool hide);
    // The searches mark their hits ("c: ", "m: ") and remember the phrase of the last one.
    void setEntryTextPrefix(const QString& prefix) { entryTextPrefix_ = prefix; }
    void setLastSearchPhrase(const QString& phrase) { lastSearchPhrase_ = phrase; }
    const QString& lastSearchPhrase() const { return lastSearchPhrase_; }
    // The pause the basic search's progress dialog takes before it closes (a real sleep
    // unless set); tests put in their own.
    void setProgressPause(std::function<void(int milliseconds)> pause)
    {
        progressPause_ = std::move(pause);
    }
    // How the basic search tests one document's content below a folder; run on worker
    // threads, so it must be safe there. Tests wrap the usual one to watch the workers.
    using ContentTest = std::function<bool(const QString& root, const QString& href,
                                           const QString& phrase, std::stop_token stop)>;
    void setContentTest(ContentTest test) { contentTest_ = std::move(test); }
    const ContentTest& contentTest() const { return contentTest_; }
    // How far the content tests run ahead of the search (by default as the machine allows).
    void setContentLimits(WorkAheadLimits limits) { contentLimits_ = limits; }

    // --- the child controls and timers, for the bands and for tests ---
    KeyedListView* theList() const { return theList_; }
    KeyedTreeView* theTree() const { return theTree_; }
    ToolBar* Tool() const { return tool_; }
    StatusLine* Status() const { return status_; }
    ImageList* ImageList3() const { return imageList3_; }
    ImageList* ImageList1() const { return imageList1_; }
    PopupMenu* mnuTree() const { return mnuTree_; }
    QTimer* TimerSelection() const { return timerSelection_; }
    QTimer* TimerDragDrop() const { return timerDragDrop_; }
    bool isListView() const { return listView_; }
    bool modifierFlag() const { return modifier_; }

    // Timer handlers: the selection poll and the end of the tree's drag hold.
    void TimerSelection_Timer();
    void TimerDragDrop_Timer();

signals:
    void OnModuleSelected(const QString& ID);
    void OnDocumentSelected(const QString& ID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    IToolbarClicksHandler& ToolbarHandler() { return *this; }
    QObject* container() const { return parent(); }
    // Whether the container's owner answers this band member with the container; the
    // answer is kept while an outer Append runs.
    bool isBand(std::optional<bool>& kept, const char* member);
    bool isSearchResultsBand();

    // Filling.
    void appendNode(const XmlNode& node);
    void appendList(const XmlNodeList& nodes);
    void appendVariant(const QVariant& item);
    void AppendAncestors(const XmlNode& node);
    QString folderLookupKey(const XmlNode& folder);
    void AddListElement(const std::shared_ptr<DownloadItem>& le);
    void AddTreeElement(const std::shared_ptr<DownloadItem>& te, bool keep);
    void afterAppend();

    // Handlers of the views.
    void connectViews();
    void theList_GotFocus();
    void theList_LostFocus();
    void theTree_GotFocus();
    void theTree_LostFocus();
    void theList_KeyDown(int key, Qt::KeyboardModifiers shift);
    void theTree_KeyDown(int key, Qt::KeyboardModifiers shift);
    void theList_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void theList_MouseMove();
    void theTree_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void theTree_MouseMove(QPoint pos);
    void theTree_MouseUp();
    void theTree_NodeClick(KeyedTreeNode* node);
    void theList_DblClick();
    void theTree_DblClick();
    void theList_ColumnClick(int column);
    void MoveFocus(bool backward);
    void startDrag(KeyedItemView& pressed);
    QString dragText();
    void updateTreeTooltip(QPoint pos);
    void showTreeMenu(QPoint pos);
    void mnuTreeExpandAll_Click();
    void mnuTreeCollapseAll_Click();
    void setAllExpanded(bool expanded);
    void mnuTreeDisplayFullPath_Click();
    void Tool_ButtonClick(const QString& key);
    void setButtonsVisible(std::initializer_list<const char*> keys, int value);
    QTreeWidgetItem* shownSelection() const;

    // Commands' helpers.
    void openDownloadDialog(const QString& destination, const QString& source);
    void openPrintDialog(const QString& source);
    void removeListItemsWithoutTreeNode(const QSet<QString>& removedKeys,
                                        const QSet<const QObject*>& unkeyedRecords);

    // Searching.
    // The content test of one document at its turn: the folder is asked of the host, then
    // test (by default the content test itself) answers for the folder.
    long DocumentContainsPhrase(const QString& href, const QString& phrase,
                                const std::function<bool(const QString& root)>& test = {});
    void showSearchHits(const KeyedCollection& contentHits, const KeyedCollection& titleHits);
    void finishSearch();
    void expandSearchResults();
    void runAdvancedSearch(frmAdvancedSearch& form);
    KeyedCollection
    combinedResult(frmAdvancedSearch& form,
                   const std::function<KeyedCollection(const AOVCriteria& row)>& setOf);
    void listDocumentsThatSatisfy(frmAdvancedSearch& form,
                                  const std::vector<XmlNodeList>& candidates);
    void listCandidatesThenRemoveOthers(frmAdvancedSearch& form,
                                        const std::vector<XmlNodeList>& candidates);

    // Stored document element and page objects.
    XmlNode domNode_;
    QString bonePath_;
    QString user_;
    QPointer<QObject> documentFrame_;
    QPointer<QObject> sourceObj_;
    QPointer<QObject> previousItem_;
    QPointer<QObject> nextItem_;
    bool listView_ = true;
    QString entryTextPrefix_;
    std::function<void(int milliseconds)> progressPause_;
    ContentTest contentTest_ = DocumentFileContainsPhrase;
    WorkAheadLimits contentLimits_;
    QString lastSearchPhrase_;
    long hitCounter_ = 0;
    bool searchDone_ = false;
    QPointer<frmBasicSearch> basicSearchForm_;
    bool firstNodeFlag_ = false;

    // User interaction state. The item pointers are compared, never followed.
    bool modifier_ = false;
    bool dragArmed_ = false;
    const void* dragNode_ = nullptr;
    const void* lastListItem_ = nullptr;
    const void* lastTreeNode_ = nullptr;
    const void* hoveredNode_ = nullptr;

    // Band answers, kept while one outer Append runs (the band does not change meanwhile).
    int appendDepth_ = 0;
    std::optional<bool> revisionsBand_;
    std::optional<bool> lifeCycleBand_;
    std::optional<bool> snapShotBand_;
    // The folder last looked up by AppendAncestors and the key it is shown under (empty for
    // a top heading, where the chain stops): a folder's documents come one after another.
    struct FolderLookup {
        XmlNode folder;
        QString key;
    };
    std::optional<FolderLookup> lastFolder_;
    // What reading one document leaves for the next, kept while one outer Append runs.
    DocumentReading reading_;

    KeyedListView* theList_ = nullptr;
    KeyedTreeView* theTree_ = nullptr;
    ToolBar* tool_ = nullptr;
    StatusLine* status_ = nullptr;
    ImageList* imageList3_ = nullptr;
    ImageList* imageList1_ = nullptr;
    PopupMenu* mnuTree_ = nullptr;
    QTimer* timerSelection_ = nullptr;
    QTimer* timerDragDrop_ = nullptr;
};

} // namespace rv
