/*
 * Builds the exception that failed automation calls throw and maps error numbers to their standard
 * descriptions. raiseError joins the two, so callers pass only a number and an optional source.
 * The what() text is formatted once in the constructor and kept as a std::string, so the pointer
 * it returns lives as long as the error object.
 */
#include "platform/automation/AutomationError.h"

namespace rv {

// what_ is declared after number_ and description_, so by the time it is initialized it can read
// the moved-in members rather than the moved-from parameter; error 9 gives "9: Subscript out of
// range".
AutomationError::AutomationError(int number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)),
      what_(QStringLiteral("%1: %2").arg(number_).arg(description_).toStdString())
{
}

QString standardErrorDescription(int number)
{
    // A number without a case falls to the generic text. That includes the enum's own 62, 4147,
    // 16640 and 16641.
    switch (number) {
    case ErrInvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrSubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case 13:
        return QStringLiteral("Type mismatch");
    case ErrBadFileName:
        return QStringLiteral("Bad file name or number");
    case ErrFileNotFound:
        return QStringLiteral("File not found");
    case ErrFileAlreadyExists:
        return QStringLiteral("File already exists");
    case ErrDiskFull:
        return QStringLiteral("Disk full");
    case ErrPermissionDenied:
        return QStringLiteral("Permission denied");
    case ErrPathNotFound:
        return QStringLiteral("Path not found");
    case ErrObjectNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case ErrMemberNotFound:
        return QStringLiteral("Object doesn't support this property or method");
    case ErrKeyAlreadyAssociated:
        return QStringLiteral("This key is already associated with an element of this "
                              "collection");
    case ErrElementNotFound:
        return QStringLiteral("Element not found");
    case ErrKeyNotUnique:
        return QStringLiteral("Key is not unique in collection");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

void raiseError(int number, const QString& source)
{
    // Never returns; the description is chosen here, so every error raised this way carries the
    // standard text for its number.
    throw AutomationError(number, standardErrorDescription(number), source);
}

} // namespace rv
