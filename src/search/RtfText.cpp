#include "RtfText.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace rv {
namespace {

// Groups whose content is not document text.
const QSet<QByteArray>& hiddenDestinations()
{
    static const QSet<QByteArray> names{
        "fonttbl",   "colortbl",     "stylesheet", "info",
        "pict",      "object",       "listtable",  "listoverridetable",
        "rsidtbl",   "generator",    "themedata",  "colorschememapping",
        "datastore", "latentstyles", "xmlnstbl",   "fldinst",
        "header",    "footer",       "headerl",    "headerr",
        "headerf",   "footerl",      "footerr",    "footerf",
        "filetbl",   "revtbl",       "pgdsctbl",   "private",
        "operator",  "author",       "title",      "subject",
        "comment",   "keywords"};
    return names;
}

// Windows-1252 characters 0x80 to 0x9F; the rest of the page is Latin-1.
QChar windows1252(unsigned char byte)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(high[byte - 0x80]);
    return QChar(byte);
}

// Control words that stand for one character; 0 for any other word.
char16_t namedSymbol(const QByteArray& word)
{
    static const QHash<QByteArray, char16_t> symbols{
        {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}};
    return symbols.value(word, 0);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes written as "\'hh" in the document's code page ("\ansicpgN", 1252 when not
// given); a code page the platform cannot decode is read as 1252.
class CodePageText {
public:
    void setCodePage(long long codePage)
    {
        const QByteArray name = "windows-" + QByteArray::number(codePage);
        decoder_ = codePage == 1252 ? QStringDecoder() : QStringDecoder(name.constData());
    }

    // A fresh state for each run of bytes: a lead byte cut off by other text does not
    // swallow what follows. A long run comes in pieces that continue one another.
    QString decode(const QByteArray& bytes, bool continuesRun)
    {
        if (decoder_.isValid()) {
            if (!continuesRun)
                decoder_.resetState();
            return decoder_.decode(bytes);
        }
        QString text;
        for (const char byte : bytes)
            text += windows1252(static_cast<unsigned char>(byte));
        return text;
    }

private:
    QStringDecoder decoder_; // not valid: Windows-1252
};

// Where the reader's bytes come from: all at once, or a device read piece by piece, which
// stops early once stop is requested.
class RtfBytes {
public:
    explicit RtfBytes(const QByteArray& all) : buffer_(all) {}
    RtfBytes(QIODevice& device, std::stop_token stop) : device_(&device), stop_(std::move(stop)) {}

    // The next byte, or -1 at the end.
    int get()
    {
        const int c = peek(0);
        if (c >= 0)
            ++pos_;
        return c;
    }
    // The byte ahead-th after the next one without taking it; -1 past the end.
    int peek(qsizetype ahead)
    {
        if (pos_ + ahead >= buffer_.size() && !fill(ahead + 1))
            return -1;
        return static_cast<unsigned char>(buffer_[pos_ + ahead]);
    }
    void skip(long long count)
    {
        while (count > 0 && peek(0) >= 0) {
            const qsizetype step = qsizetype(std::min<long long>(count, buffer_.size() - pos_));
            pos_ += step;
            count -= step;
        }
    }
    bool stopped() const { return stopped_; }

private:
    static constexpr qint64 kChunk = 64 * 1024;

    // Until at least wanted bytes are buffered ahead; false at the end.
    bool fill(qsizetype wanted)
    {
        if (!device_)
            return false;
        buffer_.remove(0, pos_);
        pos_ = 0;
        while (buffer_.size() < wanted) {
            if (stop_.stop_requested()) {
                stopped_ = true;
                return false;
            }
            const QByteArray chunk = device_->read(kChunk);
            if (chunk.isEmpty())
                return false;
            buffer_ += chunk;
        }
        return true;
    }

    QByteArray buffer_;
    qsizetype pos_ = 0;
    QIODevice* device_ = nullptr;
    std::stop_token stop_;
    bool stopped_ = false;
};

// What the reader finds: the visible text, and where each paragraph ends.
class RtfTextSink {
public:
    virtual ~RtfTextSink() = default;
    virtual void text(const QString& piece) = 0;
    virtual void paragraphEnd() = 0;
    // Nothing more is needed.
    virtual bool satisfied() const { return false; }
};

struct GroupState {
    bool hidden = false;
    int unicodeSkip = 1;
};

class RtfReader {
public:
    RtfReader(RtfBytes& in, RtfTextSink& sink) : in_(in), sink_(sink) {}

    void read()
    {
        groups_.push_back({});
        while (!sink_.satisfied()) {
            const int c = in_.get();
            if (c < 0)
                break;
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                closeGroup();
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                continue;
            } else if (c >= 0x80) {
                // A byte written as it is, not as "\'hh", is in the same code page.
                groupStart_ = false;
                putByte(char(c));
            } else {
                groupStart_ = false;
                put(QChar(c));
            }
        }
        breakParagraph();
    }

private:
    // Deeper groups than any document needs are read as hidden ones, so that a file of
    // braces costs no memory.
    static constexpr std::size_t kMaxDepth = 4096;
    // Text and bytes are handed on in pieces of about this size, whatever the paragraph's.
    static constexpr qsizetype kPiece = 4096;
    // Control words are at most 32 letters; the rest of a longer one is read and dropped.
    static constexpr qsizetype kMaxWord = 32;

    GroupState& group() { return groups_.back(); }
    bool hidden() const { return deepGroups_ > 0 || groups_.back().hidden; }

    void openGroup()
    {
        if (groups_.size() < kMaxDepth)
            groups_.push_back(groups_.back());
        else
            ++deepGroups_;
        groupStart_ = true;
    }

    void closeGroup()
    {
        if (deepGroups_ > 0)
            --deepGroups_;
        else if (groups_.size() > 1)
            groups_.pop_back();
        groupStart_ = false;
    }

    void put(QChar c)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (!hidden()) {
            flushBytes(false);
            current_ += c;
            if (current_.size() >= kPiece)
                flushText();
        }
    }

    // One "\'hh" byte; a run of them is decoded together, so that a character of two
    // bytes comes out whole.
    void putByte(char byte)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (!hidden()) {
            bytes_ += byte;
            if (bytes_.size() >= kPiece)
                flushBytes(true);
        }
    }

    // runGoesOn: the run is cut only to keep the pieces small.
    void flushBytes(bool runGoesOn)
    {
        if (bytes_.isEmpty())
            return;
        current_ += codePage_.decode(bytes_, bytesContinue_);
        bytes_.clear();
        bytesContinue_ = runGoesOn;
        if (current_.size() >= kPiece)
            flushText();
    }

    void flushText()
    {
        if (current_.isEmpty())
            return;
        sink_.text(current_);
        current_.clear();
        paragraphHasText_ = true;
    }

    // A break inside a hidden group (a footer's "\par") ends none of the visible text.
    void breakParagraph()
    {
        if (hidden())
            return;
        flushBytes(false);
        flushText();
        if (paragraphHasText_)
            sink_.paragraphEnd();
        paragraphHasText_ = false;
    }

    static bool isLetter(int c) { return c >= 0 && c < 0x80 && std::isalpha(c); }
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    void controlSequence()
    {
        const int c = in_.peek(0);
        if (c < 0)
            return;
        const bool atGroupStart = std::exchange(groupStart_, false);
        if (!isLetter(c)) {
            in_.get();
            controlSymbol(char(c), atGroupStart);
            return;
        }
        QByteArray word;
        while (isLetter(in_.peek(0))) {
            const char letter = char(in_.get());
            if (word.size() < kMaxWord)
                word += letter;
        }
        bool hasParameter = false;
        long long parameter = 0;
        bool negative = false;
        if (in_.peek(0) == '-') {
            negative = true;
            in_.get();
        }
        while (isDigit(in_.peek(0))) {
            hasParameter = true;
            const int digit = in_.get() - '0';
            if (parameter < 100000000)
                parameter = parameter * 10 + digit;
        }
        if (negative)
            parameter = -parameter;
        if (in_.peek(0) == ' ')
            in_.get();
        controlWord(word, hasParameter, parameter, atGroupStart);
    }

    void controlSymbol(char c, bool atGroupStart)
    {
        switch (c) {
        case '*':
            if (atGroupStart && deepGroups_ == 0)
                group().hidden = true;
            break;
        case '\'': {
            const int high = hexDigit(char(in_.peek(0)));
            const int low = high >= 0 ? hexDigit(char(in_.peek(1))) : -1;
            if (high >= 0 && low >= 0) {
                in_.skip(2);
                putByte(static_cast<char>(high * 16 + low));
            }
            break;
        }
        case '~':
            put(QChar(0x00A0));
            break;
        case '_':
            put(u'-');
            break;
        case '\\':
        case '{':
        case '}':
            put(QChar(c));
            break;
        case '\r':
        case '\n':
            breakParagraph();
            break;
        default:
            // "\-" (optional hyphen) and unknown symbols show nothing.
            break;
        }
    }

    void controlWord(const QByteArray& word, bool hasParameter, long long parameter,
                     bool atGroupStart)
    {
        if (atGroupStart && hiddenDestinations().contains(word)) {
            if (deepGroups_ == 0)
                group().hidden = true;
            return;
        }
        if (word == "par" || word == "sect" || word == "page" || word == "row") {
            breakParagraph();
        } else if (word == "line") {
            put(QChar(0x000B));
        } else if (word == "tab" || word == "cell") {
            put(u'\t');
        } else if (word == "ansicpg" && hasParameter) {
            codePage_.setCodePage(parameter);
        } else if (word == "uc" && hasParameter) {
            if (deepGroups_ == 0)
                group().unicodeSkip = static_cast<int>(qBound(0LL, parameter, 16LL));
        } else if (word == "u" && hasParameter) {
            const long long code = parameter < 0 ? parameter + 65536 : parameter;
            put(QChar(static_cast<char16_t>(code & 0xFFFF)));
            pendingSkip_ = group().unicodeSkip;
        } else if (word == "bin" && hasParameter) {
            in_.skip(std::max(0LL, parameter));
        } else if (const char16_t symbol = namedSymbol(word)) {
            put(QChar(symbol));
        }
    }

    RtfBytes& in_;
    RtfTextSink& sink_;
    std::vector<GroupState> groups_;
    std::size_t deepGroups_ = 0; // open groups past kMaxDepth
    bool groupStart_ = false;
    int pendingSkip_ = 0;
    CodePageText codePage_;
    QByteArray bytes_;
    bool bytesContinue_ = false; // bytes_ continues a run already partly decoded
    QString current_;
    bool paragraphHasText_ = false; // some of the paragraph went to the sink already
};

class ParagraphList : public RtfTextSink {
public:
    void text(const QString& piece) override { current_ += piece; }
    void paragraphEnd() override
    {
        paragraphs << current_;
        current_.clear();
    }
    QStringList paragraphs;

private:
    QString current_;
};

// Looks for the phrase in each paragraph, lower-cased, holding no more of a paragraph than
// a piece and the phrase's length.
class PhraseFinder : public RtfTextSink {
public:
    explicit PhraseFinder(const QString& phrase) : wanted_(phrase.toLower()) {}

    void text(const QString& piece) override
    {
        unsearched_ += piece;
        search();
        // A phrase may begin in this piece and end in the next.
        if (unsearched_.size() > wanted_.size())
            unsearched_.remove(0, unsearched_.size() - wanted_.size());
    }
    void paragraphEnd() override
    {
        search();
        unsearched_.clear();
    }
    bool satisfied() const override { return found_; }

private:
    void search()
    {
        if (!found_ && unsearched_.toLower().contains(wanted_))
            found_ = true;
    }

    const QString wanted_;
    QString unsearched_;
    bool found_ = false;
};

} // namespace

QStringList rtfParagraphs(const QByteArray& rtf)
{
    RtfBytes bytes(rtf);
    ParagraphList paragraphs;
    RtfReader(bytes, paragraphs).read();
    return paragraphs.paragraphs;
}

bool RtfContainsPhrase(QIODevice& rtf, const QString& phrase, std::stop_token stop)
{
    RtfBytes bytes(rtf, std::move(stop));
    PhraseFinder finder(phrase);
    RtfReader(bytes, finder).read();
    return finder.satisfied() && !bytes.stopped();
}

} // namespace rv
