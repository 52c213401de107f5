/*
 * Drives a shown frmApplicationSelect that holds two rows whose texts differ from their tags. The
 * tests check its single column and its 20 ms selection timer. A double click on a row must hand
 * that row's tag to the receiver once, then accept and hide the dialog. A double click below the
 * rows must hand over nothing and leave OK disabled.
 */
#include "validation/frmApplicationSelect.h"

#include "support/ScriptedModalDriver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace rv {
namespace {

struct Recorder : IStringReceiverDelegate {
    // Records every value and reports it as taken.
    bool ReceiveString(const QString& Value) override
    {
        received << Value;
        return true;
    }
    QStringList received;
};

// A shown picker with two rows whose texts differ from their tags.
class SubmissionPickerTest : public ::testing::Test {
protected:
    SubmissionPickerTest()
    {
        driver.allowUnusedAnswers();
        picker.addEntry(QStringLiteral("app1  EU"), QStringLiteral("app1"));
        picker.addEntry(QStringLiteral("app2  US"), QStringLiteral("app2"));
        picker.StringReceiver = &receiver;
        picker.resize(300, 300);
        picker.show();
        // Lets the list lay out its rows, so visualItemRect and itemAt return real positions.
        QApplication::processEvents();
    }

    QPoint rowPoint(int row) const
    {
        return picker.theList->visualItemRect(picker.theList->topLevelItem(row)).center();
    }
    QPoint emptyPoint() const
    {
        const QWidget* viewport = picker.theList->viewport();
        // Five pixels above the bottom of a 300-pixel-high picker lies below both rows; the first
        // double-click test checks this before relying on it.
        return QPoint(5, viewport->height() - 5);
    }

    // Press, release, double click and release at a point of the list, as the user does.
    void doubleClick(const QPoint& at)
    {
        QWidget* viewport = picker.theList->viewport();
        const QPoint global = viewport->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // A release reports no held button because the left button has just gone up; the other
            // events report it held.
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }

    ScriptedModalDriver driver;
    frmApplicationSelect picker;
    Recorder receiver;
};

TEST_F(SubmissionPickerTest, ShowsOneColumnAndPollsTheSelectionEvery20ms)
{
    EXPECT_EQ(picker.theList->headerItem()->text(0), "Available submissions");
    EXPECT_EQ(picker.theList->columnCount(), 1);
    EXPECT_TRUE(picker.TimerEnable->isActive());
    EXPECT_EQ(picker.TimerEnable->interval(), 20);
}

TEST_F(SubmissionPickerTest, DoubleClickOnARowSendsItsTagOnce)
{
    ASSERT_EQ(picker.theList->itemAt(emptyPoint()), nullptr);
    doubleClick(rowPoint(1));
    EXPECT_EQ(receiver.received, QStringList{"app2"});
    // The receiver is dropped after the first delivery, so the later events of the double click
    // cannot send the tag again.
    EXPECT_TRUE(picker.StringReceiver.isNull());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(SubmissionPickerTest, DoubleClickBelowTheRowsSendsNothing)
{
    // -1 starts with no row selected, 0 starts with the first row selected.
    for (const int selectedFirst : {-1, 0}) {
        SCOPED_TRACE(selectedFirst);
        if (selectedFirst >= 0)
            picker.theList->setCurrentItem(picker.theList->topLevelItem(selectedFirst));
        // The press below the rows drops any selection, as the platform's list does.
        doubleClick(emptyPoint());
        EXPECT_TRUE(receiver.received.isEmpty());
        EXPECT_TRUE(picker.isVisible());
        EXPECT_FALSE(picker.StringReceiver.isNull());
        // Runs the timer's slot directly rather than waiting 20 ms for it to fire.
        picker.TimerEnable_Timer();
        EXPECT_FALSE(picker.cmOk->isEnabled());
    }
}

} // namespace
} // namespace rv
