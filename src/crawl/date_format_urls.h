#pragma once
// Date-format URLs: a URL format with {picture} placeholders, expanded once per day of a range of
// days before now, gives the file list without crawling.
#include "core/date_value.h"
#include "crawl/file_list_row.h"

#include <QList>
#include <QString>
#include <vector>

namespace quarrix {

// The longest URL a format expands to; longer ones count as a bad format and give "". Servers
// refuse far shorter request lines, and a day range of such URLs would fill the memory.
inline constexpr qsizetype kMaxDateUrlLength = 2048;

// A URL format cut once into its text and its placeholders, so that each day of a range costs
// only the length of the URL it gives.
class DateFormat {
public:
    explicit DateFormat(const QString& format);

    // Every "{picture}" (a brace pair holding no other brace) replaced by the date in that
    // picture; text outside placeholders is kept. "" for an empty format, for a date that cannot
    // be written, and for a URL longer than kMaxDateUrlLength.
    QString expand(DateValue date) const;

private:
    struct Piece {
        QString text;
        bool picture = false;
    };
    std::vector<Piece> pieces_;
    bool hasPicture_ = false;
    bool tooLong_ = false;
};

// DateFormat(format).expand(date); also "" when the range caption is empty (the caller says so
// through rangeCaptionEmpty).
QString ExpandDateFormat(const QString& format, DateValue date, bool rangeCaptionEmpty = false);

// The file-list row of one date-format URL: the URL in fields 3 and 5, six fields in all.
FileListRow DateFormatRow(const QString& url);

// What the date-format mode shows for the current URL list row.
struct DateRows {
    // Oldest day first; the caller replaces the file list and selects them all.
    QList<FileListRow> rows;
    QString beforeDate; // lblBeforeDate
    QString fileFormat; // lblFileFormat
};

// The longest range one build lists; a typed day count far beyond any real archive would
// otherwise freeze the window filling the list.
inline constexpr qint64 kMaxDateRows = 10000;

// nearText and farText are the texts of the two day-range boxes, now the date of the clock text,
// computerNow the computer's own local time (the range caption uses the computer's calendar).
// The caller marks the row as loading around it, refreshes the date-filter threshold and stores
// the edit controls afterwards.
DateRows BuildDateRows(const QString& nearText, const QString& farText, const QString& format,
                       DateValue now, DateValue computerNow);
// The same without the rows: what the captions show for a row that is not in date-format mode.
DateRows DateRangeCaptions(const QString& nearText, const QString& farText, const QString& format,
                           DateValue now, DateValue computerNow);

} // namespace quarrix
