/*
 * Builds a MirvBar the way its page does, for tests that drive it through its by-name automation
 * members. SetUp loads the navbar model, points a trace-level logger at a temporary folder and
 * hands that logger to a fresh bar. build() then feeds the role, listener, model and host in that
 * order and stops every poll timer, so a test changes state and ticks the timers itself. The free
 * helpers read a list's keys, send single synthetic mouse events, and traceLines() reads back what
 * the logger wrote. TearDown disposes the bar unless a test has already reset it.
 */
#pragma once

// A bar placed on a page the way the page builds it, with a listener and a host object.
#include "NavbarModel.h"
#include "doclist/MIRVVList.h"
#include "navbar/MirvBand.h"
#include "navbar/MirvBar.h"
#include "navbar/SimpleSelector.h"
#include "navbar/frmFavorites.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/widgets/StatusLine.h"
#include "platform/xml/XmlDocument.h"
#include "shared/MessageHandler.h"
#include "support/DocListHarness.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace rv::testing {

// The page's band listener: records the object name of every band reported.
class BandListener : public QObject {
    Q_OBJECT
public:
    // Q_INVOKABLE so the bar can reach it by name on any object set as Listener; it appends each
    // band's objectName in the order reported.
    Q_INVOKABLE void onBandActivated(QObject* band) { activated << band->objectName(); }
    QStringList activated;
};

inline QStringList keysOf(const MIRVVList& list)
{
    QStringList keys;
    // The collection's positions are one-based, so the loop runs from 1 up to and including
    // Count().
    const KeyedCollection collection = list.ListKeys();
    for (int i = 1; i <= collection.Count(); ++i)
        keys << collection.KeyAt(i);
    return keys;
}

inline void clickOn(QWidget* widget)
{
    // Only a press is sent, with no release, at local point (2, 2); sendEvent delivers it at once,
    // before the call returns.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

inline void moveOver(QWidget* widget)
{
    // No button is held, so this is a plain hover over the widget.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

class BarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT ends SetUp on a failed load, so no test runs against an empty model.
        ASSERT_TRUE(doc.loadXML(QString::fromUtf8(kNavbarModel)));
        ASSERT_TRUE(logFolder.isValid());
        logger.SetLogFilePath(logFolder.path());
        // Trace level makes every traced member write its ENTRY and EXIT lines, which the tests
        // compare.
        logger.SetLogLevel(MessageHandler::SCORE_TRACE);
        bar = std::make_unique<MirvBar>();
        bar->resize(300, 600);
        // Given before any other call, so the lines of every later call reach this log.
        callByName(bar.get(), "setLogger", {variantFromObject(&logger)});
    }
    void TearDown() override
    {
        // A test that reset the bar leaves it null; only a live bar is disposed.
        if (bar)
            bar->Dispose();
    }

    // The page's order: role, listener, model, host.
    void build(const QString& role = {})
    {
        callByName(bar.get(), "CurrentUser", {role});
        setByName(bar.get(), "Listener", variantFromObject(&listener));
        callByName(bar.get(), "MirvNode", {QVariant::fromValue(doc)});
        callByName(bar.get(), "SourceObject", {variantFromObject(&host)});
        // Stops only the timers of bands that exist now; a band created later keeps its timers
        // running.
        stopListTimers();
    }
    // Tests tick the polls themselves.
    void stopListTimers()
    {
        for (MirvBand* band : bar->findChildren<MirvBand*>()) {
            band->Ctoc()->TimerSelection()->stop();
            band->SelectorControl()->TimerEnabled()->stop();
        }
        bar->TimerEnabled()->stop();
    }
    MirvBand* band(const char* getter) const
    {
        // qobject_cast yields null when the getter returns something other than a MirvBand.
        return qobject_cast<MirvBand*>(objectFromVariant(callByName(bar.get(), getter)));
    }
    // An empty name stands for "no active band", so comparisons need no null check.
    QString activeName() const { return bar->ActiveBand() ? bar->ActiveBand()->objectName() : ""; }
    // The trace messages written so far, without time, level and indentation.
    QStringList traceLines() const
    {
        // Reads the whole log again on each call; a log that cannot be opened gives an empty list.
        QFile file(logger.GetLogFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
            // The marker is nine characters long, so mid(at + 9) keeps the text after it; where
            // the marker is missing, at is -1 and mid(8) drops the first eight characters.
            const int at = line.indexOf("TRACE:   ");
            lines << line.mid(at + 9).trimmed();
        }
        return lines;
    }
    // Selects a document in the Snap Shot band's list, as a click does.
    void selectInSnapShot(const QString& id) { band("SnapShot")->Ctoc()->SelectDocument(id); }

    QTemporaryDir logFolder;
    // Mutable so the const helper traceLines() can ask it for the log path.
    mutable MessageHandler logger;
    XmlDocument doc;
    BandListener listener;
    RecordingHost host;
    // Held by pointer so a test can destroy the bar early and check that its bands go with it.
    std::unique_ptr<MirvBar> bar;
};

} // namespace rv::testing
