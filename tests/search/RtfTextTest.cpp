#include "search/RtfText.h"

#include <QBuffer>
#include <QIODevice>
#include <gtest/gtest.h>

#include <functional>

namespace rv {
namespace {

// An RTF file of any length made up as it is read: a head, then a body repeated up to the
// size. Counts what was read, and can run a hook once a given number of bytes was read.
class MadeUpRtf : public QIODevice {
public:
    MadeUpRtf(QByteArray head, QByteArray body, qint64 size)
        : head_(std::move(head)), body_(std::move(body)), size_(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 served() const { return served_; }
    void whenServed(qint64 bytes, std::function<void()> hook)
    {
        hookAt_ = bytes;
        hook_ = std::move(hook);
    }

protected:
    qint64 readData(char* data, qint64 wanted) override
    {
        qint64 given = 0;
        while (given < wanted && served_ < size_) {
            const qint64 at = served_;
            data[given++] =
                at < head_.size() ? head_[at] : body_[(at - head_.size()) % body_.size()];
            ++served_;
        }
        if (hook_ && served_ >= hookAt_)
            std::exchange(hook_, {})();
        return given;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray head_;
    const QByteArray body_;
    const qint64 size_;
    qint64 served_ = 0;
    qint64 hookAt_ = 0;
    std::function<void()> hook_;
};

bool containsPhrase(const QByteArray& rtf, const QString& phrase)
{
    QBuffer buffer;
    buffer.setData(rtf);
    buffer.open(QIODevice::ReadOnly);
    return RtfContainsPhrase(buffer, phrase);
}

// The file is read in pieces of some kilobytes, and its text handed on in pieces too; a
// phrase is found wherever those pieces end, and never across paragraphs.
TEST(RtfText, APhraseIsFoundWhereverThePiecesItIsReadInEnd)
{
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1251 ";
    const QByteArray cyrillic = "\\'f1\\'f2\\'e0\\'e1\\'e8\\'eb\\'fc\\'ed\\'ee\\'f1\\'f2\\'fc";
    const QString cyrillicPhrase = QString::fromUtf8("стабильность");
    // The end of a piece of text, of a run of "\'hh" bytes, or of a piece of the file (the
    // head and blank before the letters put it some 25 places earlier) falls in the phrase.
    for (const qsizetype end : {qsizetype(4096), qsizetype(64 * 1024)}) {
        for (qsizetype shift = -40; shift <= 2; ++shift) {
            const QByteArray text = head + QByteArray(end + shift, 'x') + " Stability DATA\\par}";
            EXPECT_TRUE(containsPhrase(text, "stability data")) << end << " " << shift;
            // One blank more, so that pieces of the file end within "\'hh".
            const QByteArray bytes = head + " " +
                                     QByteArray(end + shift, '\0').replace('\0', "\\'e0") +
                                     cyrillic + "\\par}";
            EXPECT_TRUE(containsPhrase(bytes, cyrillicPhrase)) << end << " " << shift;
            const QByteArray split = head + QByteArray(end + shift, 'x') + " Stability\\par data}";
            EXPECT_FALSE(containsPhrase(split, "stability data")) << end << " " << shift;
        }
    }
    // A character of two bytes cut by the end of a piece comes out whole: one byte ahead
    // puts each piece's end within some character.
    for (int pairs = 2040; pairs <= 2050; ++pairs) {
        QByteArray run = "{\\rtf1\\ansi\\ansicpg932 \\'b1";
        for (int i = 0; i < pairs; ++i)
            run += "\\'82\\'a0";
        run += "\\'82\\'a2\\par}";
        EXPECT_TRUE(containsPhrase(run, QString::fromUtf8("\u3042\u3044"))) << pairs;
    }
}

// A listing of hundreds of megabytes is read no further than its first hit, and not at all
// once the search is stopped.
TEST(RtfText, ReadingEndsAtTheFirstPlaceOfThePhraseOrWhenStopped)
{
    const qint64 size = 32 << 20;
    MadeUpRtf found("{\\rtf1 Stability data\\par ", "Batch 123 released\\par ", size);
    EXPECT_TRUE(RtfContainsPhrase(found, "stability data"));
    EXPECT_LT(found.served(), 1 << 20);

    std::stop_source stop;
    MadeUpRtf stopped("{\\rtf1 ", "Batch 123 released\\par ", size);
    stopped.whenServed(2 << 20, [&] { stop.request_stop(); });
    EXPECT_FALSE(RtfContainsPhrase(stopped, "stability data", stop.get_token()));
    EXPECT_LT(stopped.served(), 3 << 20);
}

} // namespace
} // namespace rv
