#pragma once

#include "DocumentCaption.h"

#include <QString>
#include <QWidget>

namespace rv::app {

class DocumentPane;

// A window of its own for one document; it goes when it is closed.
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget* parent = nullptr);

    void showDocument(const QString& path, const DocumentCaption& caption = {});
    DocumentPane* pane() const { return pane_; }

private:
    DocumentPane* pane_;
};

} // namespace rv::app
