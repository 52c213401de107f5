/*
 * Late binding by member name on QObjects. Each entry point checks the object and maps the empty
 * name to the class's default member. It then fetches a cached MemberLookup for the class, the
 * case-folded name and the argument count. From that result it either invokes a method through
 * QMetaObject::metacall with each argument converted to its parameter type, or reads or writes a
 * property. The lookup cache is process-wide, shared by all threads behind a read/write lock, and
 * only ever grows.
 */
#include "platform/automation/Dispatch.h"

#include "platform/automation/AutomationError.h"

#include <QHashFunctions>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QReadWriteLock>
#include <unordered_map>
#include <vector>

namespace rv {
namespace {

constexpr int kTypeMismatch = 13;

// What a (class, folded name, argument count) resolves to. Built once per key: member
// lookups by name run for every entry of long lists.
struct MemberLookup {
    // Qt numbers inherited methods first, so scanning from the highest index down puts a
    // subclass's overloads ahead of the base class's.
    std::vector<int> methods; // absolute indexes taking that many arguments, most derived first
    // Set by a method of that name with any argument count. callByName uses it so a one-argument
    // call does not fall back to writing a same-named property.
    bool anyMethodNamed = false;
    // -1 when the class has no property of that name; otherwise the highest-indexed match, found
    // first by the downward scan.
    int property = -1;
};

struct LookupKey {
    const QMetaObject* metaObject;
    QString foldedName;
    int argc;
    friend bool operator==(const LookupKey&, const LookupKey&) = default;
};

struct LookupKeyHash {
    size_t operator()(const LookupKey& key) const noexcept
    {
        return qHashMulti(0, key.metaObject, key.foldedName, key.argc);
    }
};

class LookupCache {
public:
    const MemberLookup& find(const QMetaObject* metaObject, const QString& member, int argc)
    {
        // Folding makes "Count", "count" and "COUNT" share one cache entry.
        LookupKey key{metaObject, member.toCaseFolded(), argc};
        {
            QReadLocker reading(&lock_);
            const auto found = cache_.find(key);
            if (found != cache_.end())
                return found->second;
        }
        // Built outside the lock, so two threads may build the same key at once. try_emplace keeps
        // whichever entry landed first and drops the other, so both callers get the same stored
        // entry.
        MemberLookup built = build(*metaObject, key.foldedName, argc);
        QWriteLocker writing(&lock_);
        return cache_.try_emplace(std::move(key), std::move(built)).first->second;
    }

private:
    static MemberLookup build(const QMetaObject& metaObject, const QString& foldedName, int argc)
    {
        MemberLookup lookup;
        // Constructors and non-public methods are never callable by name.
        for (int i = metaObject.methodCount() - 1; i >= 0; --i) {
            const QMetaMethod method = metaObject.method(i);
            if (method.methodType() == QMetaMethod::Constructor ||
                method.access() != QMetaMethod::Public)
                continue;
            if (QString::fromLatin1(method.name()).toCaseFolded() != foldedName)
                continue;
            lookup.anyMethodNamed = true;
            if (method.parameterCount() == argc)
                lookup.methods.push_back(i);
        }
        for (int i = metaObject.propertyCount() - 1; i >= 0; --i) {
            if (QString::fromLatin1(metaObject.property(i).name()).toCaseFolded() == foldedName) {
                lookup.property = i;
                break;
            }
        }
        return lookup;
    }

    QReadWriteLock lock_;
    // Entries are never removed and unordered_map keeps its nodes in place, so the
    // references handed out stay valid while other threads add entries.
    std::unordered_map<LookupKey, MemberLookup, LookupKeyHash> cache_;
};

LookupCache& lookupCache()
{
    static LookupCache cache;
    return cache;
}

// Raises 91 for a null object; otherwise hands the object back unchanged.
QObject* requireObject(QObject* object)
{
    if (!object)
        raiseError(ErrObjectNotSet);
    return object;
}

// The member a call by that name reaches: the class's default member for the empty name.
// Empty when the name is empty and the class has no default member.
QString memberNamed(const QMetaObject& metaObject, const QString& member)
{
    if (!member.isEmpty())
        return member;
    const int index = metaObject.indexOfClassInfo("DefaultMember");
    return index < 0 ? QString() : QString::fromUtf8(metaObject.classInfo(index).value());
}

// Raises 438 when the name is empty and the class declares no DefaultMember.
QString resolveDefaultMember(const QObject& object, const QString& member)
{
    const QString name = memberNamed(*object.metaObject(), member);
    if (name.isEmpty())
        raiseError(ErrMemberNotFound);
    return name;
}

// How well an argument fits a parameter type: 2 exact, 1 convertible, 0 not at all.
int argumentFit(const QVariant& arg, QMetaType type)
{
    // A QVariant parameter accepts anything as an exact fit. For object parameters, Empty counts
    // as a null pointer (1), and a variant holding a null object pointer of any QObject type also
    // scores 1. A non-object value such as an int scores 0, and a live object scores 2 only if its
    // class inherits the parameter's.
    if (type == QMetaType::fromType<QVariant>())
        return 2;
    if (type.flags().testFlag(QMetaType::PointerToQObject)) {
        if (!arg.isValid())
            return 1;
        QObject* object = objectFromVariant(arg);
        if (!object)
            return arg.metaType().flags().testFlag(QMetaType::PointerToQObject) ? 1 : 0;
        return object->metaObject()->inherits(type.metaObject()) ? 2 : 0;
    }
    if (arg.metaType() == type)
        return 2;
    // Empty fits any other type as convertible because convertArgument turns it into that type's
    // zero value.
    if (!arg.isValid())
        return 1;
    return QMetaType::canConvert(arg.metaType(), type) ? 1 : 0;
}

// The argument as a value of the parameter's type; raises 13 when it cannot be one.
QVariant convertArgument(const QVariant& arg, QMetaType type)
{
    // An unregistered parameter type cannot be built, so it counts as a mismatch.
    if (!type.isValid())
        raiseError(kTypeMismatch);
    if (type.flags().testFlag(QMetaType::PointerToQObject)) {
        QObject* object = arg.isValid() ? objectFromVariant(arg) : nullptr;
        if (arg.isValid() && !object &&
            !arg.metaType().flags().testFlag(QMetaType::PointerToQObject))
            raiseError(kTypeMismatch);
        if (object && !object->metaObject()->inherits(type.metaObject()))
            raiseError(kTypeMismatch);
        // Every QObject pointer type has the same representation.
        return QVariant(type, &object);
    }
    if (arg.metaType() == type)
        return arg;
    if (!arg.isValid())
        return QVariant(type); // Empty becomes the type's zero value
    QVariant converted = arg;
    // The conversion runs on a copy, leaving the caller's argument untouched.
    if (!converted.convert(type))
        raiseError(kTypeMismatch);
    return converted;
}

// A single candidate is returned unscored, so its mismatches surface later in convertArgument as
// 13. Otherwise scores are summed per argument, and any 0 fit marks the method -1 and ends its
// scoring. The strict comparison keeps the earlier, more derived candidate on a tie, and if every
// candidate scores -1 the first stays chosen. Given "x", f(QString) scores 2 and beats f(int),
// which scores 1.
int chooseMethod(const QMetaObject& metaObject, const std::vector<int>& candidates,
                 const QVariantList& args)
{
    if (candidates.size() == 1)
        return candidates.front();
    int best = candidates.front();
    int bestScore = -1;
    for (int index : candidates) {
        const QMetaMethod method = metaObject.method(index);
        int score = 0;
        for (qsizetype i = 0; i < args.size() && score >= 0; ++i) {
            const int fit = argumentFit(args[i], method.parameterMetaType(int(i)));
            score = fit == 0 ? -1 : score + fit;
        }
        if (score > bestScore) {
            bestScore = score;
            best = index;
        }
    }
    return best;
}

QVariant invokeMethod(QObject* object, int index, const QVariantList& args)
{
    const QMetaMethod method = object->metaObject()->method(index);
    // The reserve matters: argv stores data() pointers into these variants, and a reallocation
    // while pushing would move them and leave those pointers dangling.
    std::vector<QVariant> converted;
    converted.reserve(args.size());
    // Slot 0 is the return value and slots 1..n the arguments. Slot 0 stays null when the method
    // returns void, so nothing is written back.
    std::vector<void*> argv(args.size() + 1, nullptr);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QMetaType type = method.parameterMetaType(int(i));
        if (type == QMetaType::fromType<QVariant>()) {
            // A QVariant parameter gets the caller's variant itself; the const_cast is there only
            // because metacall takes void*.
            argv[i + 1] = const_cast<QVariant*>(&args[i]);
            continue;
        }
        converted.push_back(convertArgument(args[i], type));
        argv[i + 1] = converted.back().data();
    }

    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    if (returnType == QMetaType::fromType<QVariant>()) {
        argv[0] = &result;
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        // A default value of the return type supplies the storage the method writes its result
        // into.
        result = QVariant(returnType);
        argv[0] = result.data();
    }
    // Whatever the method throws passes straight through to the caller.
    QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, index, argv.data());
    return result;
}

QVariant readProperty(QObject* object, int index)
{
    const QMetaProperty property = object->metaObject()->property(index);
    if (!property.isReadable())
        raiseError(ErrMemberNotFound);
    return property.read(object);
}

void writeProperty(QObject* object, int index, const QVariant& value)
{
    const QMetaProperty property = object->metaObject()->property(index);
    if (!property.isWritable())
        raiseError(ErrMemberNotFound);
    const QMetaType type = property.metaType();
    const QVariant converted =
        type == QMetaType::fromType<QVariant>() ? value : convertArgument(value, type);
    // A failed write after a successful conversion is reported as a type mismatch.
    if (!property.write(object, converted))
        raiseError(kTypeMismatch);
}

} // namespace

QVariant callByName(QObject* object, const QString& member, const QVariantList& args)
{
    requireObject(object);
    const QString name = resolveDefaultMember(*object, member);
    const int argc = int(args.size());
    const MemberLookup& lookup = lookupCache().find(object->metaObject(), name, argc);
    // Methods win over properties. A property is read only for zero arguments, and written only
    // for one argument when no method of that name exists at any argument count.
    if (!lookup.methods.empty())
        return invokeMethod(object, chooseMethod(*object->metaObject(), lookup.methods, args),
                            args);
    if (lookup.property >= 0 && argc == 0)
        return readProperty(object, lookup.property);
    if (lookup.property >= 0 && argc == 1 && !lookup.anyMethodNamed) {
        writeProperty(object, lookup.property, args.front());
        return {};
    }
    // raiseError does not return, so no value is needed after it.
    raiseError(ErrMemberNotFound);
}

QVariant getByName(QObject* object, const QString& member)
{
    requireObject(object);
    const QString name = resolveDefaultMember(*object, member);
    // Unlike callByName, the property is preferred here, and the most derived zero-argument method
    // is the fallback.
    const MemberLookup& lookup = lookupCache().find(object->metaObject(), name, 0);
    if (lookup.property >= 0)
        return readProperty(object, lookup.property);
    if (!lookup.methods.empty())
        return invokeMethod(object, lookup.methods.front(), {});
    raiseError(ErrMemberNotFound);
}

void setByName(QObject* object, const QString& member, const QVariant& value)
{
    requireObject(object);
    const QString name = resolveDefaultMember(*object, member);
    // A one-argument method of that name stands in when there is no property, receiving the value
    // as its only argument.
    const MemberLookup& lookup = lookupCache().find(object->metaObject(), name, 1);
    if (lookup.property >= 0) {
        writeProperty(object, lookup.property, value);
        return;
    }
    if (!lookup.methods.empty()) {
        invokeMethod(object, lookup.methods.front(), {value});
        return;
    }
    raiseError(ErrMemberNotFound);
}

bool hasMember(const QObject* object, const QString& member)
{
    if (!object)
        return false;
    const QMetaObject* metaObject = object->metaObject();
    const QString name = memberNamed(*metaObject, member);
    if (name.isEmpty())
        return false;
    // The argument count does not affect anyMethodNamed or property, so the zero-argument entry
    // that calls already use answers this too.
    const MemberLookup& lookup = lookupCache().find(metaObject, name, 0);
    return lookup.anyMethodNamed || lookup.property >= 0;
}

QObject* objectFromVariant(const QVariant& value)
{
    // Any QObject-pointer metatype holds the same pointer representation, so reading it as
    // QObject* covers every subclass.
    if (!value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return *static_cast<QObject* const*>(value.constData());
}

QVariant variantFromObject(QObject* object)
{
    return QVariant::fromValue(object);
}

} // namespace rv
