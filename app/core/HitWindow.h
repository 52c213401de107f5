#pragma once

#include "DocumentWindow.h"

namespace rv::app {

// The window of a search hit: the document at the first page holding the phrase, every
// place of it marked.
class HitWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit HitWindow(QWidget* parent = nullptr);

    // True when the document is shown here. A file of another kind goes to the desktop's
    // program (openedOutside() then says so), waited for, with a box when nothing could open
    // it; a file that cannot be read gives a box.
    bool openHit(const QString& path, const QString& phrase);
    bool openedOutside() const { return openedOutside_; }
    // The 0-based page of the first place of the phrase, or -1 (also while looking).
    int firstHitPage() const { return firstHitPage_; }

private:
    bool openedOutside_ = false;
    int firstHitPage_ = -1;
};

} // namespace rv::app
