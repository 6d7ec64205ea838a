/*
 * Keeps a job's record as a JSON file and tells whether the job's G-code file is still the one
 * recorded. takeFile() notes the path, size, time and hash that checkFile() later compares with
 * the disk; save() and load() carry them, the progress and the starting setup through JSON. The
 * helpers work in pairs, one writing and one reading, so a key or number changed on one side must
 * change on the other. Reading fills gaps with defaults, and load() refuses a record just for an
 * unreadable file, a wrong format or an empty path.
 */
#include "common/jobrecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The record's format; a record of another format is not read.
constexpr int recordFormat = 1;

QJsonArray pointArray(const gcode::Point &p)
{
    QJsonArray a;
    for (const double v : p)
        a.append(v);
    return a;
}

// A value that is no array gives all zeros, a short array leaves the remaining axes at zero, and
// extra entries are dropped: [5, 7] becomes 5, 7, 0, 0.
gcode::Point pointFrom(const QJsonValue &value)
{
    gcode::Point p{};
    const QJsonArray a = value.toArray();
    for (qsizetype i = 0; i < a.size() && i < qsizetype(p.size()); ++i)
        p[std::size_t(i)] = a.at(i).toDouble();
    return p;
}

// Bits beyond the four axes are cut off, so 19 (binary 10011) reads as 3, X and Y. A missing mask
// reads as 0: nothing known.
gcode::AxisMask maskFrom(const QJsonValue &value)
{
    return gcode::AxisMask(value.toInt() & gcode::allAxes);
}

// Enumerations go out as their numbers, so the order of their enumerators is part of the format:
// reordering them would change the meaning of records already written.
QJsonObject setupObject(const gcode::Setup &s)
{
    const gcode::Modes &m = s.modes;
    QJsonObject modes{{"motion", int(m.motion)},
                      {"plane", int(m.plane)},
                      {"inches", m.inches},
                      {"incremental", m.incremental},
                      {"absoluteArcCentres", m.absoluteArcCentres},
                      {"inverseTime", m.inverseTime},
                      {"workSystem", m.workSystem},
                      {"spindle", int(m.spindle)},
                      {"mist", m.mist},
                      {"flood", m.flood}};
    QJsonArray offsets, offsetsKnown;
    for (std::size_t k = 0; k < s.workOffsets.size(); ++k) {
        offsets.append(pointArray(s.workOffsets[k]));
        offsetsKnown.append(s.workOffsetsKnown[k]);
    }
    return {{"modes", modes},
            {"feed", s.feed},
            {"feedKnown", s.feedKnown},
            {"spindleSpeed", s.spindleSpeed},
            {"tool", s.tool},
            {"position", pointArray(s.workPosition)},
            {"positionKnown", s.workPositionKnown},
            {"workOffsets", offsets},
            {"workOffsetsKnown", offsetsKnown},
            {"g92", pointArray(s.g92)},
            {"g92Known", s.g92Known},
            {"toolLength", s.toolLength},
            {"toolLengthKnown", s.toolLengthKnown}};
}

gcode::Setup setupFrom(const QJsonObject &o)
{
    gcode::Setup s;
    const QJsonObject m = o.value("modes").toObject();
    // The bounds are the last enumerators, so the cast never yields a value outside the
    // enumeration: a stored 12 becomes 8, Cancelled. A new enumerator needs its bound raised here.
    s.modes.motion = gcode::Motion(qBound(0, m.value("motion").toInt(), 8));
    s.modes.plane = gcode::Plane(qBound(0, m.value("plane").toInt(), 2));
    s.modes.inches = m.value("inches").toBool();
    s.modes.incremental = m.value("incremental").toBool();
    s.modes.absoluteArcCentres = m.value("absoluteArcCentres").toBool();
    s.modes.inverseTime = m.value("inverseTime").toBool();
    s.modes.workSystem = qBound(0, m.value("workSystem").toInt(), gcode::workSystems - 1);
    s.modes.spindle = gcode::Spindle(qBound(0, m.value("spindle").toInt(), 2));
    s.modes.mist = m.value("mist").toBool();
    s.modes.flood = m.value("flood").toBool();
    s.feed = o.value("feed").toDouble();
    // A record without this key counts the feed as known, the default gcode::State has too.
    s.feedKnown = o.value("feedKnown").toBool(true);
    s.spindleSpeed = o.value("spindleSpeed").toDouble();
    s.tool = o.value("tool").toInt();
    s.workPosition = pointFrom(o.value("position"));
    s.workPositionKnown = maskFrom(o.value("positionKnown"));
    const QJsonArray offsets = o.value("workOffsets").toArray();
    const QJsonArray offsetsKnown = o.value("workOffsetsKnown").toArray();
    // at() past the end gives an undefined value, so a system absent from a short array gets a
    // zero offset with no axis known.
    for (std::size_t k = 0; k < s.workOffsets.size(); ++k) {
        s.workOffsets[k] = pointFrom(offsets.at(qsizetype(k)));
        s.workOffsetsKnown[k] = maskFrom(offsetsKnown.at(qsizetype(k)));
    }
    s.g92 = pointFrom(o.value("g92"));
    s.g92Known = maskFrom(o.value("g92Known"));
    s.toolLength = o.value("toolLength").toDouble();
    s.toolLengthKnown = o.value("toolLengthKnown").toBool(true);
    return s;
}

} // namespace

// Empty means the file could not be read; even a file of no bytes has a digest, 40 hex digits
// long.
QByteArray JobRecord::hashOf(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// The fields are overwritten even when this returns false.
bool JobRecord::takeFile(const QString &filePath)
{
    const QFileInfo info(filePath);
    path = info.absoluteFilePath();
    size = info.size();
    modified = info.lastModified();
    hash = hashOf(filePath);
    return info.isReadable() && !hash.isEmpty();
}

JobRecord::FileCheck JobRecord::checkFile() const
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileCheck::Missing;
    // Size and time first: a changed file shows there without reading it.
    if (info.size() != size || info.lastModified() != modified || hashOf(path) != hash)
        return FileCheck::Changed;
    return FileCheck::Same;
}

bool JobRecord::save(const QString &recordPath) const
{
    QDir().mkpath(QFileInfo(recordPath).absolutePath());
    // The time keeps its milliseconds because checkFile() compares it exactly; cut to whole
    // seconds, an untouched file would look changed after a reload.
    const QJsonObject o{{"format", recordFormat},
                        {"path", path},
                        {"size", size},
                        {"modified", modified.toUTC().toString(Qt::ISODateWithMs)},
                        {"sha1", QString::fromLatin1(hash)},
                        {"fileLines", fileLines},
                        {"lastLineFinished", lastLineFinished},
                        {"state", state == State::Running ? "running" : "ended"},
                        {"start", setupObject(start)}};
    // The bytes go to a temporary file that replaces the record on commit(), so a failed save
    // leaves the earlier record whole. A failed write also makes commit() return false.
    QSaveFile file(recordPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson());
    return file.commit();
}

std::optional<JobRecord> JobRecord::load(const QString &recordPath)
{
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject o = doc.object();
    // A missing format reads as 0 and is refused like a foreign one.
    if (!doc.isObject() || o.value("format").toInt() != recordFormat)
        return std::nullopt;
    JobRecord r;
    r.path = o.value("path").toString();
    // Read as a double because toInt() cannot hold sizes past 2147483647 bytes; a double is exact
    // up to 2^53.
    r.size = qint64(o.value("size").toDouble());
    r.modified = QDateTime::fromString(o.value("modified").toString(), Qt::ISODateWithMs);
    r.hash = o.value("sha1").toString().toLatin1();
    r.fileLines = o.value("fileLines").toInt();
    r.lastLineFinished = o.value("lastLineFinished").toInt();
    r.state =
        o.value("state").toString() == QLatin1String("running") ? State::Running : State::Ended;
    r.start = setupFrom(o.value("start").toObject());
    if (r.path.isEmpty())
        return std::nullopt;
    return r;
}

QString JobRecord::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/job-record.json");
}
