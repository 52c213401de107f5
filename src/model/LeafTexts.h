#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <initializer_list>

namespace rv::model {

// Where one text lies in a LeafTexts.
struct TextRef {
    qsizetype offset = 0; // 0 is the empty text
    qsizetype size = 0;
    bool isEmpty() const noexcept { return size == 0; }
};

// A key, with its hash worked out where the texts are made.
struct KeyRef {
    TextRef text;
    size_t hash = 0;
};

// The texts of one sequence's leaves in UTF-8, as the model is written, one after the other
// in one block, each ending in a NUL: tens of thousands of attributes cost a few large
// allocations instead of one small one each, to make and above all to free.
class LeafTexts {
public:
    LeafTexts() : bytes_(1, '\0') {}

    TextRef add(QByteArrayView utf8) { return add({utf8}); }
    // The parts, one after the other, as one text.
    TextRef add(std::initializer_list<QByteArrayView> parts)
    {
        TextRef ref{bytes_.size(), 0};
        for (const QByteArrayView part : parts) {
            bytes_.append(part);
            ref.size += part.size();
        }
        if (ref.size == 0)
            return {};
        bytes_.append('\0');
        return ref;
    }
    KeyRef addKey(std::initializer_list<QByteArrayView> parts)
    {
        const TextRef ref = add(parts);
        return {ref, qHash(view(ref))};
    }
    // The part of ref after its last occurrence of separator (all of it when there is none).
    TextRef after(TextRef ref, char separator) const
    {
        const qsizetype at = view(ref).lastIndexOf(separator) + 1;
        return {ref.offset + at, ref.size - at};
    }

    // The text, ending in a NUL; valid while nothing is added.
    const char* data(TextRef ref) const noexcept { return bytes_.constData() + ref.offset; }
    QByteArrayView view(TextRef ref) const noexcept { return {data(ref), ref.size}; }
    QString text(TextRef ref) const { return QString::fromUtf8(view(ref)); }

private:
    QByteArray bytes_;
};

} // namespace rv::model
