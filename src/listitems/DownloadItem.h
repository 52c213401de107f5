#pragma once

#include "listitems/ListElement.h"
#include "listitems/TreeElement.h"
#include "platform/automation/Currency.h"
#include "platform/xml/XmlDocument.h"

#include <QObject>
#include <QString>

namespace rv {

// The record behind every list item and tree node: built from one model element by
// CreateDownloadItem and read by everyone else through IListElement and ITreeElement.
// The getters are invokable so that dialogs can call them by member name on a tag.
class DownloadItem : public QObject, public IListElement, public ITreeElement {
    Q_OBJECT
public:
    explicit DownloadItem(QObject* parent = nullptr) : QObject(parent) {}

    QString Title;
    QString Key;
    QString ParentId;
    Currency Size;
    QString Href;
    QString Variation;
    QString SubmissionDate;
    QString SerialNumber;
    QString ApplicationVersion;
    QString TopId;
    QString Operation;
    QString Token;
    rv::XmlNode XmlNode;
    QString StringSize;
    QString CTDID;

    Q_INVOKABLE QString GetTitle() const override { return Title; }
    Q_INVOKABLE rv::Currency GetSize() const override { return Size; }
    Q_INVOKABLE QString GetImageIndex(bool flag) const override;
    Q_INVOKABLE QString GetKey() const override { return Key; }
    Q_INVOKABLE QString GetParentId() const override { return ParentId; }
    Q_INVOKABLE QString GetVariation() const override { return Variation; }
    Q_INVOKABLE QString GetToolTip() const override;
    Q_INVOKABLE QString GetHref() const override { return Href; }
    Q_INVOKABLE QString GetApplicationVersion() const override { return ApplicationVersion; }
    Q_INVOKABLE rv::XmlNode GetXmlNode() const override { return XmlNode; }
    Q_INVOKABLE QString GetTopId() const override { return TopId; }
    // The element's lifecycle operation, under its historical name.
    Q_INVOKABLE QString GetThreadId() const override { return Operation; }
    Q_INVOKABLE QString GetStringSize() const override { return StringSize; }
    Q_INVOKABLE QString GetCTDID() const override { return CTDID; }

    Q_INVOKABLE QString GetParentKey() const override { return ParentId; }
    Q_INVOKABLE QString GetToolTipText() const override;

private:
    QString sizeText() const;
};

} // namespace rv
