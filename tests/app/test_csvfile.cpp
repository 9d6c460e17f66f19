// The CSV reader and writer: RFC 4180 records, and every way a file is refused, with its line.
#include "app/csvfile.h"
#include <gtest/gtest.h>

using namespace tamsel;

namespace {

// Decodes each literal as UTF-8, so expected cells holding multibyte letters compare as the same
// text `readCsv` produces.
QStringList cells(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *c : list)
        out << QString::fromUtf8(c);
    return out;
}

} // namespace

TEST(CsvFile, ReadsRecordsWithTheirLines)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        std::vector<std::pair<qint64, QStringList>> records;
    };
    // A final line end adds no empty record ("a,b,c\n,,\n" gives two records), an empty file reads
    // as success with no records, the byte order mark is not part of the first cell, and blanks
    // around cells are kept.
    const Case cases[] = {
        {"CR LF and a last line without its end", "a,b\r\n1,2\r\n3,4", {{1, cells({"a", "b"})}, {2, cells({"1", "2"})}, {3, cells({"3", "4"})}}},
        {"bare LF, empty cells", "a,b,c\n,,\n", {{1, cells({"a", "b", "c"})}, {2, cells({"", "", ""})}}},
        {"quotes doubled, commas and line breaks inside quotes",
         "x,y\r\n\"say \"\"hi\"\"\",\"one,two\"\r\n\"line1\r\nline2\",z\r\n4,5\r\n",
         {{1, cells({"x", "y"})}, {2, cells({"say \"hi\"", "one,two"})}, {3, cells({"line1\r\nline2", "z"})}, {5, cells({"4", "5"})}}},
        {"byte order mark and UTF-8", "\xEF\xBB\xBFname\r\nK\xC3\xB6ln\r\n", {{1, cells({"name"})}, {2, cells({"K\xC3\xB6ln"})}}},
        {"blanks kept", " a , b \r\n", {{1, cells({" a ", " b "})}}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvContent got = readCsv(c.bytes);
        // An ASSERT returns from the whole test, so once one case fails the later cases are not
        // run; the size check also keeps the indexing below in range.
        ASSERT_TRUE(got.ok()) << got.error.toStdString();
        ASSERT_EQ(got.records.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(got.records[i].line, c.records[i].first);
            EXPECT_EQ(got.records[i].cells, c.records[i].second);
        }
    }
}

TEST(CsvFile, RefusesWhatItCannotReadExactly)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        qint64 line;
        const char *reason;
    };
    const Case cases[] = {
        {"quote never closed", "a,b\r\n1,\"open\r\n2,3\r\n", 2, "never closed"},
        {"quote inside an unquoted field", "a,b\r\n1,2\r\n3,4\"5\r\n", 3, "quote inside"},
        {"text after a closing quote", "a\r\n\"x\"y\r\n", 2, "follows a closing quote"},
        {"Latin-1 bytes", "a\r\nb\r\nM\xFCller\r\n", 3, "not UTF-8"},
        {"an overlong UTF-8 form", "a\r\n\xC0\xAF\r\n", 2, "not UTF-8"},
        {"a surrogate encoded in UTF-8", "a\r\n\r\n\xED\xA0\x80\r\n", 3, "not UTF-8"},
        {"a picture, not a text", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 3, "not a CSV text file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvContent got = readCsv(c.bytes);
        EXPECT_FALSE(got.ok());
        EXPECT_TRUE(got.records.empty());
        EXPECT_EQ(got.errorLine, c.line);
        // The reason is matched as a fragment, so the wording around it may change.
        EXPECT_TRUE(got.error.contains(QLatin1String(c.reason))) << got.error.toStdString();
    }
}

TEST(CsvFile, WritesWhatItReadsBack)
{
    // These cells cover every case that needs quoting, plus an empty cell and a non-ASCII letter
    // that must come back unchanged.
    const QStringList record{"plain", "with,comma", "with \"quote\"", "two\r\nlines", "", " padded", "K\u00f6ln"};
    QByteArray bytes;
    appendCsvRecord(bytes, record);
    appendCsvRecord(bytes, {"x"});
    // Only cells with a comma, a quote, a line break or a leading blank are quoted, and inner
    // quotes are doubled; plain and empty cells are written bare.
    EXPECT_TRUE(bytes.startsWith("plain,\"with,comma\",\"with \"\"quote\"\"\",\"two\r\nlines\",,\" padded\","));
    // Every record, the last included, ends with CR LF.
    EXPECT_TRUE(bytes.endsWith("\r\nx\r\n"));
    const CsvContent back = readCsv(bytes);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.records[0].cells, record);
    EXPECT_EQ(back.records[1].line, 3);
}

TEST(CsvFile, AFileReadInChunksReadsAsAWhole)
{
    // A UTF-8 letter, a quoted field and a line break across the reader's 64 KiB chunks.
    const QByteArray filler(65536 - 7, 'a');
    struct Case {
        const char *name;
        QByteArray bytes;
        qsizetype secondSize;   // the second record's first cell, in characters
    };
    // With 65529 bytes of filler after the 6-byte "name\r\n", the filler ends at byte 65534. So
    // the letter's two bytes sit at 65535 and 65536, and so do the CR and the LF. In the quoted
    // case the opening quote makes the prefix 7 bytes, so the field's tail starts the next chunk.
    const Case cases[] = {
        {"a letter cut by the chunk", "name\r\n" + filler + "\xC3\xB6\r\nend\r\n", filler.size() + 1},
        {"a quoted field across the chunk", "name\r\n\"" + filler + "x,\r\ny\"\r\nend", filler.size() + 5},
        {"CR LF cut by the chunk", "name\r\n" + filler + "\r\nend\r\n", filler.size()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvContent got = readCsv(c.bytes);
        ASSERT_TRUE(got.ok()) << got.error.toStdString() << " line " << got.errorLine;
        ASSERT_EQ(got.records.size(), 3u);
        // `value(0)` gives an empty string when a record has no cells, so a short record fails the
        // comparison instead of indexing out of range.
        EXPECT_EQ(got.records[1].cells.value(0).size(), c.secondSize);
        EXPECT_EQ(got.records.back().cells, cells({"end"}));
    }
    // A letter cut by the end of the file is no UTF-8.
    const CsvContent cut = readCsv("name\r\nx\r\n\xC3");
    EXPECT_FALSE(cut.ok());
    EXPECT_EQ(cut.errorLine, 3);
}

// A leading =, +, -, @, tab or CR gets an apostrophe. Numbers such as "-5" are not guarded. An
// apostrophe of the text's own is doubled only when the rest would be guarded, so unguarding
// strips exactly one apostrophe and each pair inverts.
TEST(CsvFile, FormulasAreGuardedAndTheGuardTakenOffAgain)
{
    // text -> as written (then read back as text)
    const std::pair<const char *, const char *> cases[] = {
        {"=HYPERLINK(\"http://x.example\",\"go\")", "'=HYPERLINK(\"http://x.example\",\"go\")"},
        {"+1+2", "'+1+2"},
        {"-A1", "'-A1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTAB", "'\tTAB"},
        {"\rCR", "'\rCR"},
        {"'=X", "''=X"},          // an apostrophe of its own is kept
        {"'plain", "'plain"},
        {"-5", "-5"},             // a number is no formula
        {"+2.50", "+2.50"},
        {"plain", "plain"},
        {"", ""},
        {"'", "'"},
    };
    for (const auto &[text, written] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(csvGuardedCell(QString::fromUtf8(text)), QString::fromUtf8(written));
        EXPECT_EQ(csvUnguardedCell(QString::fromUtf8(written)), QString::fromUtf8(text));
    }
    // A record of one empty field is no blank line.
    QByteArray bytes;
    appendCsvRecord(bytes, {"code"});
    // A record of one empty cell is written as "" so that it is not read back as a blank line.
    appendCsvRecord(bytes, {""});
    EXPECT_EQ(bytes, "code\r\n\"\"\r\n");
    // The extra CR LF makes a real blank line, which comes back as a third record flagged blank
    // rather than being dropped.
    const CsvContent back = readCsv(bytes + "\r\n");
    ASSERT_EQ(back.records.size(), 3u);
    EXPECT_FALSE(back.records[1].blank);
    EXPECT_TRUE(back.records[2].blank);
}
