#pragma once

#include <QString>
#include <exception>
#include <string>

namespace rv {

// Error numbers the library gives a meaning to.
enum ErrorNumber : int {
    ErrInvalidProcedureCall = 5, // also: a missing key in a keyed collection
    ErrSubscriptOutOfRange = 9,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrFileAlreadyExists = 58,
    ErrDiskFull = 61,
    ErrInputPastEndOfFile = 62, // a source shorter than it said
    ErrPermissionDenied = 70,
    ErrPathNotFound = 76,
    ErrObjectNotSet = 91,
    ErrMemberNotFound = 438,
    ErrKeyAlreadyAssociated = 457,
    ErrValidationGaveUp = 4147, // a validation step gives up quietly
    ErrCancelPressed = 16640,
    ErrStopPressed = 16641,
    ErrElementNotFound = 35601, // missing key in a list, tree, image list or toolbar
    ErrKeyNotUnique = 35602,    // duplicate key in a list or tree
};

// The error a failed automation call raises: a number and a description, like the
// scripting runtime's error object.
class AutomationError : public std::exception {
public:
    AutomationError(int number, QString description, QString source = {});

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    QString source_;
    std::string what_;
};

// The standard description of an error number ("Object variable not set", ...);
// a generic text for numbers without one.
QString standardErrorDescription(int number);

// Raises the error with its standard description.
[[noreturn]] void raiseError(int number, const QString& source = {});

// The number and description of what one statement raised; number 0 when it raised nothing.
struct ErrorInfo {
    int number = 0;
    QString description;
    explicit operator bool() const noexcept { return number != 0; }
};

// "Errors are ignored and execution continues with the next statement": wrap each statement
// on its own, never a whole block. Any exception becomes an ErrorInfo (a std::exception that
// is not an AutomationError counts as error 5 with its what() text).
template <class Statement> ErrorInfo resumeNext(Statement&& statement)
{
    try {
        statement();
        return {};
    } catch (const AutomationError& e) {
        return {e.number(), e.description()};
    } catch (const std::exception& e) {
        return {ErrInvalidProcedureCall, QString::fromLocal8Bit(e.what())};
    }
}

} // namespace rv
