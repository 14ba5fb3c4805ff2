#pragma once
// Date literals as SQL Server reads them under the day-month-year setting, turned into
// the ISO text dates are stored in.

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

namespace kx::dialect {

// 'd/m/yyyy[ h:mm[:ss]]' (the system's typed form) as ISO text; midnight keeps the
// date alone, the form dates are stored in. Two-digit years, when read, count from
// `cutoff` (years below it are 20xx).
std::optional<QString> isoFromDayMonthYear(QStringView s, bool twoDigitYears = false,
                                           int cutoff = 30);

// A date literal in any form SQL Server reads under the day-month-year setting.
std::optional<QString> isoFromSqlServerDate(QStringView s);

// #d/m/yyyy# at `i`: the ISO text and the offset after the closing '#'.
std::optional<std::pair<QString, int>> hashDate(const QString& s, int i);

}  // namespace kx::dialect
