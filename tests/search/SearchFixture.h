#pragma once

#include "listitems/DownloadItem.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"

#include <memory>

namespace rv {

// A list view and a tree view holding two documents, as a criterion row sees them:
//   Summaries \ Quality Overall \ L1 "Quality Overall Summary"
//   L2 "Cover Letter" at the top of the tree
// and L3, a list entry without a record.
struct SearchFixture {
    SearchFixture()
    {
        list.addColumn(QStringLiteral("Title"));
        auto first = std::make_shared<DownloadItem>();
        first->Title = QStringLiteral("Quality Overall Summary");
        first->Key = QStringLiteral("L1");
        first->Variation = QStringLiteral("current");
        first->Size = Currency::fromUnits(2);
        first->SubmissionDate = QStringLiteral("2020-05-17");
        first->SerialNumber = QStringLiteral("0003");
        auto second = std::make_shared<DownloadItem>();
        second->Title = QStringLiteral("Cover Letter");
        second->Key = QStringLiteral("L2");
        second->Variation = QStringLiteral("no longer relevant to the review");
        second->Size = Currency::fromUnits(1500);
        second->SubmissionDate = QStringLiteral("2021-01-01");
        second->SerialNumber = QStringLiteral("x1");
        L1 = first.get();
        L2 = second.get();

        tree.addRoot(QStringLiteral("F1"), QStringLiteral("Summaries"));
        tree.addChild(QStringLiteral("F1"), QStringLiteral("F2"),
                      QStringLiteral("Quality Overall"));
        tree.addChild(QStringLiteral("F2"), QStringLiteral("L1"), first->Title);
        tree.addRoot(QStringLiteral("L2"), second->Title);

        list.addItem(QStringLiteral("L1"), first->Title, {}, first);
        list.addItem(QStringLiteral("L2"), second->Title, {}, second);
        list.addItem(QStringLiteral("L3"), QStringLiteral("No record"));
    }

    KeyedListView list;
    KeyedTreeView tree;
    DownloadItem* L1 = nullptr;
    DownloadItem* L2 = nullptr;
};

} // namespace rv
