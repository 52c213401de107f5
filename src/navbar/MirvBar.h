#pragma once

#include "navbar/MirvBand.h"
#include "platform/automation/KeyedCollection.h"
#include "platform/automation/ObjectSafety.h"
#include "shared/MessageHandler.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace rv {

class ILinkedListItem;

// The navigation bar: an accordion of document-list bands created at run time from a fixed
// table and linked into a ring. It hands every list the submission model and the page's host
// object, keeps the Life Cycle band's buttons in step with the selection, offers Ctrl+digit
// shortcuts, tells the page's listener which band became active and opens the favorites.
class MirvBar : public QWidget, public ObjectSafety {
    Q_OBJECT
    Q_PROPERTY(QVariant SelectedLeafXML READ SelectedLeafXML)
    Q_PROPERTY(QObject* Listener READ Listener WRITE setListener)
    Q_PROPERTY(QObject* ActiveBand READ activeBandObject)
    Q_PROPERTY(int BandsCount READ BandsCount)
    Q_PROPERTY(int BarHeight READ BarHeight)
    Q_PROPERTY(QObject* PreviousBand READ previousBandObject WRITE setPreviousBandObject)
public:
    explicit MirvBar(QWidget* parent = nullptr);
    ~MirvBar() override;

    // --- the public surface ---
    // The selected document's element in the active band, or an empty variant.
    QVariant SelectedLeafXML() const;
    Q_INVOKABLE QString ShowFavoritesWindow(const QVariant& activeDocURL, const QString& userName,
                                            const QString& hash);
    Q_INVOKABLE void FakeOn() {}
    QObject* Listener() const { return listener_; }
    void setListener(QObject* listener) { listener_ = listener; }
    MirvBand* ActiveBand() const { return activeBand_; }
    Q_INVOKABLE void DataObject(const QVariant& value);
    Q_INVOKABLE rv::MirvBand* SnapShot();
    Q_INVOKABLE rv::MirvBand* LifeCycle();
    Q_INVOKABLE rv::MirvBand* revisions();
    Q_INVOKABLE rv::MirvBand* DownloadList();
    Q_INVOKABLE rv::MirvBand* PrintList();
    Q_INVOKABLE rv::MirvBand* SelectedList();
    Q_INVOKABLE rv::MirvBand* SearchList();
    Q_INVOKABLE void InitProperties();
    // 0 when no band collection exists (before initialisation and after Dispose).
    int BandsCount() const;
    // The least size at which every band stays usable: all title bars, and room for the
    // open band's selector and list whichever band is open.
    QSize usableSize() const;
    // The inner height in twips.
    int BarHeight() const;
    // The submission model: an XmlNode or an XmlDocument.
    Q_INVOKABLE void MirvNode(const QVariant& node);
    // Raises 91 before initialisation.
    Q_INVOKABLE void SourceObject(QObject* host);
    Q_INVOKABLE void CurrentUser(const QString& user) { currentUser_ = user; }
    Q_INVOKABLE void Dispose();
    Q_INVOKABLE void setLogger(rv::MessageHandler* myLogger);
    Q_INVOKABLE rv::MessageHandler* getLogger();
    Q_INVOKABLE void setActiveIndexForFavoritesWindow(short ai) { favoritesIndex_ = ai; }
    MirvBand* PreviousBand() const { return previousBand_; }
    void setPreviousBand(MirvBand* band) { previousBand_ = band; }

    // --- for the bands ---
    void OnBandActivated(MirvBand* band);
    MirvBand* CreateBand(const QString& key, const QString& caption);
    static ILinkedListItem* AsLinkedListItem(MirvBand* band) { return band; }

    // --- for tests ---
    QTimer* TimerEnabled() const { return timerEnabled_; }
    bool initialized() const { return initialized_; }
    // The tick of the Life Cycle button rule, and the key handler.
    void TimerEnabled_Timer();
    void UserControl_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The band of that row of the band table, created and configured on first access.
    MirvBand* band(QPointer<MirvBand>& reference, int index);
    void trace(const QString& message);
    QObject* activeBandObject() const { return activeBand_; }
    QObject* previousBandObject() const { return previousBand_; }
    void setPreviousBandObject(QObject* band);
    QString selectedPath(MirvBand* band) const;

    std::optional<KeyedCollection> bands_;
    bool initialized_ = false;
    QPointer<MirvBand> activeBand_;
    QPointer<MirvBand> snapShot_;
    QPointer<MirvBand> lifeCycle_;
    QPointer<MirvBand> revisions_;
    QPointer<MirvBand> downloadList_;
    QPointer<MirvBand> printList_;
    QPointer<MirvBand> selectedList_;
    QPointer<MirvBand> searchList_;
    QPointer<QObject> listener_;
    QPointer<MirvBand> previousBand_;
    QString currentUser_;
    short favoritesIndex_ = 0;
    QPointer<MessageHandler> logger_;
    QTimer* timerEnabled_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

} // namespace rv
