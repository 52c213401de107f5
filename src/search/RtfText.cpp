#include "RtfText.h"

#include "platform/AutomationError.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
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

    QString decode(const QByteArray& bytes)
    {
        // A fresh state for each run of bytes: a lead byte cut off by other text does not
        // swallow what follows.
        if (decoder_.isValid()) {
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

struct GroupState {
    bool hidden = false;
    int unicodeSkip = 1;
};

class RtfReader {
public:
    explicit RtfReader(const QByteArray& rtf) : in_(rtf) {}

    QStringList read()
    {
        groups_.push_back({});
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            if (c == '{') {
                groups_.push_back(groups_.back());
                groupStart_ = true;
            } else if (c == '}') {
                if (groups_.size() > 1)
                    groups_.pop_back();
                groupStart_ = false;
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                continue;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                // A byte written as it is, not as "\'hh", is in the same code page.
                groupStart_ = false;
                putByte(c);
            } else {
                groupStart_ = false;
                put(QChar(c));
            }
        }
        breakParagraph();
        return paragraphs_;
    }

private:
    void put(QChar c)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (!groups_.back().hidden) {
            flushBytes();
            current_ += c;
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
        if (!groups_.back().hidden)
            bytes_ += byte;
    }

    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        current_ += codePage_.decode(bytes_);
        bytes_.clear();
    }

    // A break inside a hidden group (a footer's "\par") ends none of the visible text.
    void breakParagraph()
    {
        if (groups_.back().hidden)
            return;
        flushBytes();
        if (!current_.isEmpty())
            paragraphs_ << current_;
        current_.clear();
    }

    void controlSequence()
    {
        if (pos_ >= in_.size())
            return;
        const bool atGroupStart = std::exchange(groupStart_, false);
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            controlSymbol(c, atGroupStart);
            return;
        }
        QByteArray word;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            word += in_[pos_++];
        bool hasParameter = false;
        long long parameter = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParameter = true;
            if (parameter < 100000000)
                parameter = parameter * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (negative)
            parameter = -parameter;
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        controlWord(word, hasParameter, parameter, atGroupStart);
    }

    void controlSymbol(char c, bool atGroupStart)
    {
        switch (c) {
        case '*':
            if (atGroupStart)
                groups_.back().hidden = true;
            break;
        case '\'': {
            const int high = pos_ < in_.size() ? hexDigit(in_[pos_]) : -1;
            const int low = pos_ + 1 < in_.size() ? hexDigit(in_[pos_ + 1]) : -1;
            if (high >= 0 && low >= 0) {
                pos_ += 2;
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
            groups_.back().hidden = true;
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
            groups_.back().unicodeSkip = static_cast<int>(qBound(0LL, parameter, 16LL));
        } else if (word == "u" && hasParameter) {
            const long long code = parameter < 0 ? parameter + 65536 : parameter;
            put(QChar(static_cast<char16_t>(code & 0xFFFF)));
            pendingSkip_ = groups_.back().unicodeSkip;
        } else if (word == "bin" && hasParameter) {
            pos_ += static_cast<int>(qBound(0LL, parameter, static_cast<long long>(in_.size())));
        } else if (const char16_t symbol = namedSymbol(word)) {
            put(QChar(symbol));
        }
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    std::vector<GroupState> groups_;
    bool groupStart_ = false;
    int pendingSkip_ = 0;
    CodePageText codePage_;
    QByteArray bytes_;
    QString current_;
    QStringList paragraphs_;
};

} // namespace

QStringList rtfParagraphs(const QByteArray& rtf)
{
    return RtfReader(rtf).read();
}

bool RtfContainsPhrase(const QString& path, const QString& phrase)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raiseError(53);
    const QString wanted = phrase.toLower();
    for (const QString& paragraph : rtfParagraphs(file.readAll())) {
        if (paragraph.toLower().contains(wanted))
            return true;
    }
    return false;
}

} // namespace rv
