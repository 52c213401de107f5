#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

namespace rv {

// Late binding by member name on QObjects, the way scripts and the library's own objects
// call each other. Members are Q_INVOKABLE methods, slots, signals or Q_PROPERTYs; names
// match case-insensitively, as automation names do. A class marks its default member with
// Q_CLASSINFO("DefaultMember", "name"); the empty member name calls it.
//
// Every function raises AutomationError: 91 for a null object, 438 when the object has no
// such member (or none taking that many arguments), 13 when an argument cannot be
// converted to the parameter's type. An exception thrown by the member passes through.

// Calls a method, or reads a property when there are no arguments and no such method.
QVariant callByName(QObject* object, const QString& member, const QVariantList& args = {});

// Reads a property (or calls a method of that name without arguments).
QVariant getByName(QObject* object, const QString& member);

// Writes a property.
void setByName(QObject* object, const QString& member, const QVariant& value);

// True when the object answers to the member name (method or property).
bool hasMember(const QObject* object, const QString& member);

// A QObject held in a QVariant (QObject* or any pointer to a QObject subclass), or null.
QObject* objectFromVariant(const QVariant& value);

// A QVariant holding the object, for passing objects as arguments by name.
QVariant variantFromObject(QObject* object);

} // namespace rv
