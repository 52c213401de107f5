#pragma once

// Helpers for driving a document list the way the page and the user do.
#include "DocListModel.h"
#include "doclist/MIRVVList.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/xml/XmlDocument.h"
#include "support/DocListHarness.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace rv::testing {

// Sends a key press (and, unless held, its release) to a view.
inline void pressKey(QWidget* view, int key, Qt::KeyboardModifiers modifiers = {},
                     bool release = true)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(view, &press);
    if (release) {
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(view, &up);
    }
}

// Sends a mouse event to a view's viewport at a viewport position.
inline void sendMouse(QAbstractItemView* view, QEvent::Type type, QPoint pos,
                      Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), view->viewport()->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(view->viewport(), &event);
}

inline QPoint centreOf(QAbstractItemView* view, QTreeWidgetItem* item)
{
    auto* tree = static_cast<QTreeWidget*>(view);
    return tree->visualItemRect(item).center();
}

inline void sendFocus(QWidget* view, QEvent::Type type)
{
    QFocusEvent event(type, Qt::OtherFocusReason);
    QApplication::sendEvent(view, &event);
}

// Records the selection events of a list, in order, as "module:ID" and "document:ID".
struct EventRecorder {
    explicit EventRecorder(MIRVVList& list)
    {
        QObject::connect(&list, &MIRVVList::OnModuleSelected,
                         [this](const QString& id) { events << "module:" + id; });
        QObject::connect(&list, &MIRVVList::OnDocumentSelected,
                         [this](const QString& id) { events << "document:" + id; });
    }
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

// A list placed in a band, given the model the way the bar gives it.
class DocListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc.loadXML(QString::fromUtf8(kDocListModel))); }

    MIRVVList& place(Band kind)
    {
        banded = std::make_unique<BandedList>(kind);
        list().Mirv(QVariant::fromValue(doc.documentElement()));
        list().SourceObj(&host);
        return list();
    }
    MIRVVList& list() const { return banded->list(); }

    // A batch that appends what an XPath selects, as the bar fills its bands.
    MIRVVList& fill(Band kind, const QString& xpath)
    {
        place(kind);
        list().BeginTrans();
        list().Append(QVariant::fromValue(doc.selectSingleNode(xpath)));
        list().EndTrans();
        return list();
    }

    // Shows the band so that item positions are laid out.
    void showBand()
    {
        banded->band->show();
        QApplication::processEvents();
    }

    QStringList listKeys() const
    {
        QStringList keys;
        const KeyedCollection collection = list().ListKeys();
        for (int i = 1; i <= collection.Count(); ++i) {
            EXPECT_EQ(collection.KeyAt(i), collection.Item(i).toString());
            keys << collection.KeyAt(i);
        }
        return keys;
    }

    // Every tree node as its key, indented by two blanks per level.
    QStringList treeShape() const
    {
        QStringList lines;
        for (const KeyedTreeNode* node : list().theTree()->allNodes()) {
            int depth = 0;
            for (const KeyedTreeNode* p = node->parentNode(); p; p = p->parentNode())
                ++depth;
            lines << QString(depth * 2, u' ') + node->key();
        }
        return lines;
    }

    KeyedListItem* listItem(const QString& key) const { return list().theList()->item(key); }
    KeyedTreeNode* treeNode(const QString& key) const { return list().theTree()->node(key); }

    XmlDocument doc;
    RecordingHost host;
    std::unique_ptr<BandedList> banded;
};

} // namespace rv::testing
