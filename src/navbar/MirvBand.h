#pragma once

#include "navbar/IInvalidable.h"
#include "navbar/ILinkedListItem.h"
#include "navbar/IWin32Window.h"
#include "platform/automation/ObjectSafety.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QMimeData;

namespace rv {

class MIRVVList;
class MirvBar;
class SimpleSelector;

// One band of the navigation bar: a title bar with a caption and an open and a close button,
// the module and document selector (shown only when Combos is set) and one document list.
// Bands are linked into a ring; opening a band closes the open one, closing a band opens the
// next. The ring and owner links are non-owning and are broken by ReleaseLinks.
class MirvBand : public QWidget,
                 public IInvalidable,
                 public IWin32Window,
                 public ILinkedListItem,
                 public ObjectSafety {
    Q_OBJECT
    // The meta-object needs the classes the invokable members take or give whole.
    Q_MOC_INCLUDE("navbar/MirvBar.h")
    Q_PROPERTY(QObject* owner READ ownerObject)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Expanded READ Expanded)
    Q_PROPERTY(QObject* PreviousBand READ previousObject)
    Q_PROPERTY(QObject* NextBand READ nextObject)
    Q_PROPERTY(QObject* Ctoc READ ctocObject)
    Q_PROPERTY(bool Combos READ Combos WRITE setCombos)
    Q_PROPERTY(bool AllowDrop READ AllowDrop WRITE setAllowDrop)
    Q_PROPERTY(QObject* SelectorControl READ selectorObject)
public:
    explicit MirvBand(QWidget* parent = nullptr);
    ~MirvBand() override;

    // --- the public surface ---
    MirvBar* owner() const { return owner_; }
    Q_INVOKABLE void Expand(bool fromSibling = false);
    Q_INVOKABLE void Collapse(bool fromSibling = false);
    // Expand, except that a Life Cycle band loads what is selected in source, not in the
    // bar's previous band (the bar's Ctrl+2 follows Snap Shot).
    void ExpandFollowing(MirvBand* source);
    QString caption() const;
    void setCaption(const QString& caption);
    bool Expanded() const;
    MirvBand* PreviousBand() const { return previous_; }
    MirvBand* NextBand() const { return next_; }
    MIRVVList* Ctoc() const { return list_; }
    bool Combos() const { return combos_; }
    void setCombos(bool value);
    bool AllowDrop() const { return allowDrop_; }
    void setAllowDrop(bool value) { allowDrop_ = value; }
    Q_INVOKABLE void EnableClick();
    Q_INVOKABLE void DisableClick();

    // --- for the bar and the list ---
    Q_INVOKABLE void SetOwner(rv::MirvBar* bar);
    Q_INVOKABLE void ReleaseLinks();
    Q_INVOKABLE void FitToBar();
    SimpleSelector* SelectorControl() const { return selector_; }

    void DefinePreviousElement(ILinkedListItem* element) override;
    void DefineNextElement(ILinkedListItem* element) override;
    void Invalidate() override { ClearHighlight(); }
    qint32 hwnd() override;

    // --- the title bar's children, for tests ---
    QWidget* TitleBar() const { return titleBar_; }
    QLabel* labCaption() const { return labCaption_; }
    QLabel* ImageOpen() const { return imageOpen_; }
    QLabel* ImageClose() const { return imageClose_; }
    // Whether a button shows its frame (the mouse is over it).
    static bool highlighted(const QLabel* image);

    // Handlers of the title bar.
    void ImageOpen_Click();
    void ImageClose_Click();
    // The drop effect offered for a drag over the title bar: 1 (copy) or 0 (none).
    int TitleBar_OLEDragOver() const;
    void TitleBar_OLEDragDrop(const QMimeData& data);

    // The title bar's height in pixels: the design's height, or more where the font needs it.
    int titleHeight() const;
    // The least size at which the band, open, shows its caption and buttons, its selector
    // where it has one, and its list with its toolbar, some rows and its status line.
    QSize usableOpenSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QObject* ownerObject() const;
    QObject* previousObject() const { return previous_; }
    QObject* nextObject() const { return next_; }
    QObject* ctocObject() const;
    QObject* selectorObject() const;

    void RememberPreviousBand();
    void ClearHighlight();
    void fitOpenState(bool open);
    void open(bool fromSibling, MirvBand* lifeCycleSource);
    void reloadLifeCycle(MirvBand* source);
    void layoutChildren();
    // Clicks the arrow that is watched; false for anything else.
    bool clickArrow(const QObject* watched);
    bool isOwnersSnapShot() const;

    // Ring and owner: non-owning, broken by ReleaseLinks.
    QPointer<MirvBand> previous_;
    QPointer<MirvBand> next_;
    QPointer<MirvBar> owner_;
    bool allowDrop_ = false;
    bool combos_ = false;

    QWidget* titleBar_ = nullptr;
    QLabel* labCaption_ = nullptr;
    QLabel* imageOpen_ = nullptr;
    QLabel* imageClose_ = nullptr;
    QFrame* lineUp_ = nullptr;
    QFrame* lineBottom1_ = nullptr;
    SimpleSelector* selector_ = nullptr;
    MIRVVList* list_ = nullptr;
};

} // namespace rv
