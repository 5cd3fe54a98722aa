// libFuzzer driver of the INI reader (see scripts/run-fuzzers.sh). Any
// bytes read as some sections and keys, and what the file lists can be read
// back: each section exists, each key of it has a value. A write of a value
// no code page holds then reads back as written and leaves every other
// value as it was, whatever encoding and line ends the file had.
#include "IniFile.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString scratchFile()
{
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/siops-fuzz-%1.ini").arg(::getpid());
}

[[noreturn]] void broken(const char *what, const QString &section, const QString &key)
{
    std::fprintf(stderr, "%s: [%s] %s\n", what, qPrintable(section), qPrintable(key));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = scratchFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // Each input a modification time of its own, long past: the reader then
    // trusts its kept copy while the file does not change, as with a real
    // settings file, and each new input is a change it must see.
    static time_t stamp = 1000000000;
    ++stamp;
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        std::abort();
    plat::IniFile ini(path);
    const QString absent = QStringLiteral("\x01-ausente-\x01");
    QHash<QString, QString> values; // "section\nkey", case-folded
    const QStringList sections = ini.readSections();
    for (const QString &section : sections) {
        if (!ini.sectionExists(section))
            broken("seção listada e não encontrada", section, {});
        for (const QString &key : ini.readSection(section)) {
            if (!ini.valueExists(section, key))
                broken("chave listada e não encontrada", section, key);
            const QString value = ini.readString(section, key, absent);
            if (value == absent)
                broken("chave listada sem valor", section, key);
            values.insert(section.toCaseFolded() + u'\n' + key.toCaseFolded(), value);
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
        }
    }

    const QString target = sections.isEmpty() ? QStringLiteral("SIOPS") : sections.first();
    const QString key = QStringLiteral("Chave_Fuzz");
    const QString written = QStringLiteral("ő São ✓");
    try {
        ini.writeString(target, key, written);
    } catch (const plat::Exception &) {
        // A section name with a line break cannot be written: said, not done.
        if (!target.contains(u'\r') && !target.contains(u'\n'))
            broken("gravação recusada", target, key);
        return 0;
    }
    if (ini.readString(target, key, absent) != written)
        broken("valor gravado não lido de volta", target, key);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString s = it.key().section(u'\n', 0, 0);
        const QString k = it.key().section(u'\n', 1);
        if (s == target.toCaseFolded() && k == key.toCaseFolded())
            continue;
        if (ini.readString(s, k, absent) != it.value())
            broken("outro valor mudou com a gravação", s, k);
    }
    return 0;
}
