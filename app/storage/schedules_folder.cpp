/*
 * Words paths and sizes for error messages, and reads a file through a caller's callback into one
 * growing buffer, failing once more than the limit has arrived.
 */
#include "storage/schedules_folder.h"

#include <algorithm>

#include <QDir>

namespace {

std::string mebibytes(std::int64_t bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1).toStdString() +
           " MiB";
}

} // namespace

std::string displayPath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

Error tooLargeFailure(const std::string& name, std::int64_t size) {
    return Error{name + " is too large for a schedules file: " + mebibytes(size) +
                 ", where the largest read is " + mebibytes(largestSchedulesFile)};
}

Result<QByteArray> readToEnd(const std::string& name, std::int64_t expectedSize,
                             const ReadSome& readSome) {
    QByteArray bytes;
    // The extra byte leaves room for the read that returns 0: an expected 100 gives 101, so a file
    // of that size needs no growth.
    bytes.resize(
        static_cast<qsizetype>(std::clamp<std::int64_t>(expectedSize, 0, largestSchedulesFile)) +
        1);
    qsizetype got = 0;
    while (true) {
        if (got == bytes.size()) {
            if (got > largestSchedulesFile) {
                return tooLargeFailure(name, got);
            }
            // The size is at least 1, so doubling adds room: 101 becomes 202.
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, largestSchedulesFile + 1));
        }
        // The room passed is never zero, so a step of 0 can only mean the end.
        Result<qsizetype> step = readSome(bytes.data() + got, bytes.size() - got);
        if (!step) {
            return step.error();
        }
        if (step.value() == 0) {
            break;
        }
        got += step.value();
    }
    bytes.truncate(got);
    return bytes;
}
