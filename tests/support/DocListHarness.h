#pragma once

// A stand-in bar, band and host page for a document list: the list learns its band only
// through its container, and reaches the page only by member name.
#include "doclist/MIRVVList.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QWidget>
#include <memory>

namespace rv::testing {

// The bar: answers the band members a list asks for by name.
class FakeBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* SnapShot MEMBER snapShot)
    Q_PROPERTY(QObject* LifeCycle MEMBER lifeCycle)
    Q_PROPERTY(QObject* revisions MEMBER revisions)
    Q_PROPERTY(QObject* SearchList MEMBER searchList)
public:
    QObject* snapShot = nullptr;
    QObject* lifeCycle = nullptr;
    QObject* revisions = nullptr;
    QObject* searchList = nullptr;
};

// The selector of the Snap Shot band: records what the list hands it.
class FakeSelector : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void InitCombos(const QVariant& root) { roots.append(root); }
    QVariantList roots;
};

// A band: the list's container, with its owner and its list as Ctoc.
class FakeBand : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* owner READ owner)
    Q_PROPERTY(QObject* Ctoc READ ctoc)
    Q_PROPERTY(QObject* SelectorControl READ selectorControl)
public:
    explicit FakeBand(FakeBar* bar) : bar_(bar) { list = new MIRVVList(this); }
    QObject* owner() const { return bar_; }
    QObject* ctoc() const { return list; }
    QObject* selectorControl() { return &selector; }

    MIRVVList* list = nullptr;
    FakeSelector selector;

private:
    FakeBar* bar_;
};

// The page's host object: answers prePath and records the documents it is asked to show.
class RecordingHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString host MEMBER hostText)
public:
    Q_INVOKABLE QString prePath(int which)
    {
        prePathArgs.append(which);
        return base;
    }
    Q_INVOKABLE void showDoc(const QString& path, const QString& title, const QString& id)
    {
        shown.append(QStringList{path, title, id});
    }
    Q_INVOKABLE void showNewWindow(const QString& path) { newWindows.append(path); }

    QString base = QStringLiteral("/subs/0003");
    QString hostText;
    QList<int> prePathArgs;
    QList<QStringList> shown;
    QStringList newWindows;
};

// A page element of the focus chain.
class FocusTarget : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void focus() { ++calls; }
    int calls = 0;
};

// Which band a list under test sits in.
enum class Band { SnapShot, LifeCycle, Revisions, SearchResults, Download };

// One bar with one band of the chosen kind, holding one list.
struct BandedList {
    explicit BandedList(Band kind)
    {
        band = std::make_unique<FakeBand>(&bar);
        QObject* b = band.get();
        switch (kind) {
        case Band::SnapShot:
            bar.snapShot = b;
            break;
        case Band::LifeCycle:
            bar.lifeCycle = b;
            break;
        case Band::Revisions:
            bar.revisions = b;
            break;
        case Band::SearchResults:
            bar.searchList = b;
            break;
        case Band::Download:
            break;
        }
        band->resize(400, 300);
        band->list->setGeometry(0, 0, 400, 300);
        // Tests tick the poll themselves.
        band->list->TimerSelection()->stop();
    }
    MIRVVList& list() const { return *band->list; }

    FakeBar bar;
    std::unique_ptr<FakeBand> band;
};

} // namespace rv::testing
