#include "batch/BatchReport.h"

#include "batch/CsvText.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kColumns = 5;

QString sizeField(qint64 bytes)
{
    return bytes < 0 ? QString() : QString::number(bytes);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

QString systemText()
{
    return QString::fromLocal8Bit(std::strerror(errno)).toLower();
}

} // namespace

QString statusText(SaveStatus status)
{
    switch (status) {
    case SaveStatus::Saved:
        return QStringLiteral("saved");
    case SaveStatus::Replaced:
        return QStringLiteral("replaced");
    case SaveStatus::KeptLarger:
        return QStringLiteral("kept-larger");
    case SaveStatus::SkippedExisting:
        return QStringLiteral("skipped-exists");
    case SaveStatus::Skipped:
        return QStringLiteral("skipped");
    case SaveStatus::NotReduced:
    case SaveStatus::Failed:
        break;
    }
    return QStringLiteral("failed");
}

bool isDoneStatus(const QString& text)
{
    // A skipped or failed file is tried again: the file in the way may be gone
    // by then, and a failure may have been passing (a full disk).
    return text == statusText(SaveStatus::Saved) || text == statusText(SaveStatus::Replaced)
        || text == statusText(SaveStatus::KeptLarger);
}

BatchReport::~BatchReport()
{
    close();
}

QByteArray BatchReport::header()
{
    return CsvText::record({ QStringLiteral("path"), QStringLiteral("bytes_before"),
        QStringLiteral("bytes_after"), QStringLiteral("status"), QStringLiteral("reason") });
}

bool BatchReport::readExisting(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the report %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    if (text.isEmpty())
        return true;
    if (!text.startsWith(header())) {
        error
            = QStringLiteral("%1 is not a velmora-batch report (its first line is not the header)").arg(path);
        return false;
    }
    const QList<QStringList> records = CsvText::parse(text, &m_completeBytes);
    for (qsizetype index = 1; index < records.size(); ++index) {
        const QStringList& fields = records.at(index);
        if (fields.size() == kColumns && isDoneStatus(fields.at(3)))
            m_done.insert(fields.at(0));
    }
    return true;
}

bool BatchReport::open(const QString& path, QString& error)
{
    if (!readExisting(path, error))
        return false;
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        error = QStringLiteral("cannot write the report %1: %2").arg(path, systemText());
        return false;
    }
    // A row cut short by a stopped run is dropped, so the next row starts a record.
    const qsizetype end = ::lseek(m_fd, 0, SEEK_END);
    const bool cutShort = m_completeBytes >= 0 && end > m_completeBytes;
    bool written = !cutShort || ::ftruncate(m_fd, m_completeBytes) == 0;
    if (written && end == 0)
        written = writeAll(m_fd, header());
    if (!written) {
        error = QStringLiteral("cannot write the report %1: %2").arg(path, systemText());
        close();
        return false;
    }
    return true;
}

bool BatchReport::append(const RowSaveOutcome& outcome)
{
    if (m_fd < 0)
        return true;
    // One write per row: with O_APPEND a row is never split by another writer.
    return writeAll(m_fd,
        CsvText::record({ outcome.inputPath, sizeField(outcome.bytesBefore), sizeField(outcome.bytesAfter),
            statusText(outcome.status), outcome.reason }));
}

void BatchReport::close()
{
    if (m_fd < 0)
        return;
    ::fsync(m_fd);
    ::close(m_fd);
    m_fd = -1;
}
