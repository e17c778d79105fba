#include "batch/BatchReport.h"

#include "batch/CsvText.h"
#include "engine/place/OutcomeWords.h"
#include "fs/RawFileIo.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kColumns = 5;

QString sizeField(qint64 bytes)
{
    return bytes < 0 ? QString() : QString::number(bytes);
}

QString systemText()
{
    return QString::fromLocal8Bit(std::strerror(errno)).toLower();
}

} // namespace

bool isDoneStatus(const QString& text)
{
    // A skipped or failed file is tried again: the file in the way may be gone
    // by then, and a failure may have been passing (a full disk).
    return text == OutcomeWords::statusWord(PlaceStatus::Saved)
        || text == OutcomeWords::statusWord(PlaceStatus::Replaced)
        || text == OutcomeWords::statusWord(PlaceStatus::KeptLarger);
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

bool BatchReport::readRows(const QByteArray& text, const QString& path, QString& error)
{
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

bool BatchReport::lock(const QString& path, QString& error)
{
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno == EWOULDBLOCK)
        error = QStringLiteral("the report is in use by another run: %1").arg(path);
    else
        error = QStringLiteral("cannot lock the report %1: %2").arg(path, systemText());
    return false;
}

bool BatchReport::read(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the report %1: %2").arg(path, file.errorString().toLower());
        return false;
    }
    return readRows(file.readAll(), path, error);
}

bool BatchReport::open(const QString& path, QString& error)
{
    // Opened without truncating and locked before anything is read or written, so a second run on
    // the same report stops here and leaves the first run's rows alone.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        error = QStringLiteral("cannot write the report %1: %2").arg(path, systemText());
        return false;
    }
    if (!lock(path, error)) {
        dropWithoutWriting();
        return false;
    }
    QByteArray text;
    if (!readAllBytes(m_fd, text)) {
        error = QStringLiteral("cannot read the report %1: %2").arg(path, systemText());
        dropWithoutWriting();
        return false;
    }
    if (!readRows(text, path, error)) {
        dropWithoutWriting();
        return false;
    }
    // A row cut short by a stopped run is dropped, so the next row starts a record.
    const bool cutShort = m_completeBytes >= 0 && text.size() > m_completeBytes;
    bool written = !cutShort || ::ftruncate(m_fd, m_completeBytes) == 0;
    if (written && text.isEmpty())
        written = writeAllBytes(m_fd, header());
    if (!written) {
        error = QStringLiteral("cannot write the report %1: %2").arg(path, systemText());
        close();
        return false;
    }
    return true;
}

bool BatchReport::append(const PlaceOutcome& outcome)
{
    if (m_fd < 0)
        return true;
    // One write per row: with O_APPEND a row is never split by another writer.
    return writeAllBytes(m_fd,
        CsvText::record({ outcome.inputPath, sizeField(outcome.bytesBefore), sizeField(outcome.bytesAfter),
            OutcomeWords::statusWord(outcome.status), OutcomeWords::reasonText(outcome) }));
}

void BatchReport::dropWithoutWriting()
{
    ::close(m_fd); // the lock goes with the descriptor
    m_fd = -1;
}

void BatchReport::close()
{
    if (m_fd < 0)
        return;
    ::fsync(m_fd);
    ::close(m_fd);
    m_fd = -1;
}
