#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <map>
#include <memory>
#include <signal.h>
#include <unistd.h>

// A network of the test's own for printer discovery: a D-Bus system bus with its socket in the
// test's folder, a network namespace with one veth pair (loopback has no multicast), an Avahi
// daemon inside it that sees only that namespace and that bus, and avahi-publish processes that
// announce printers through it. Nothing of the machine's own bus, daemon or network is used.
//
// Cleaned up whatever happens: the destructor stops every process and deletes the namespace;
// every long-running child is started through setpriv --pdeathsig, so the kernel kills it when
// the test dies without reaching its destructor (a crash, ctest's time-out); and a namespace left
// by such a test (its name holds the test's process id) is deleted by the next rig.
class DiscoveryRig
{
public:
    static constexpr int CommandTimeoutMs = 10000;
    static constexpr int StartTimeoutMs = 15000;
    static constexpr int StopTimeoutMs = 5000;
    static constexpr const char *NamespacePrefix = "rrv-disc-";
    // The daemon's side of the veth pair and its address. A link-local address suits a network
    // without a DHCP server; it exists only inside the namespace.
    static constexpr const char *Interface = "rrv0";
    static constexpr const char *PeerInterface = "rrv1";
    static constexpr const char *Address = "169.254.77.1";
    static constexpr const char *AddressWithPrefix = "169.254.77.1/16";
    static constexpr const char *HostName = "rrv-disc";
    static constexpr const char *ServiceType = "_pdl-datastream._tcp";

    explicit DiscoveryRig(const QString &dir) : m_dir(dir) {}
    ~DiscoveryRig() { tearDown(); }
    DiscoveryRig(const DiscoveryRig &) = delete;
    DiscoveryRig &operator=(const DiscoveryRig &) = delete;

    QString busSocket() const { return m_dir + QStringLiteral("/bus.sock"); }
    QString busAddress() const { return QStringLiteral("unix:path=") + busSocket(); }
    QString namespaceName() const { return m_namespace; }
    bool hasNamespace() const { return !m_namespace.isEmpty(); }

    // The machine's environment with the test's bus as the system bus.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress());
        return env;
    }

    // A command run inside the namespace.
    QStringList inNamespace(const QStringList &command) const
    {
        return QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"),
                           m_namespace} +
               command;
    }

    // The bus: every name may be owned and every message sent, since only the test's own
    // processes reach its socket. Started once; runs outside the namespace (a socket in the file
    // system is reached from any namespace).
    bool startBus(QString *error)
    {
        if (isRunning(QStringLiteral("bus")))
            return true;
        const QString config = m_dir + QStringLiteral("/bus.conf");
        const QByteArray text = QByteArrayLiteral("<busconfig>\n"
                                                  "  <type>system</type>\n"
                                                  "  <listen>unix:path=") +
                                QFile::encodeName(busSocket()) +
                                QByteArrayLiteral("</listen>\n"
                                                  "  <auth>EXTERNAL</auth>\n"
                                                  "  <policy context=\"default\">\n"
                                                  "    <allow user=\"*\"/>\n"
                                                  "    <allow own=\"*\"/>\n"
                                                  "    <allow send_destination=\"*\"/>\n"
                                                  "    <allow receive_sender=\"*\"/>\n"
                                                  "  </policy>\n"
                                                  "</busconfig>\n");
        if (!writeFile(config, text, error))
            return false;
        // --print-address: the address is printed once the bus listens.
        return startProcess(
            QStringLiteral("bus"),
            withDeathSignal({QStringLiteral("dbus-daemon"),
                             QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--nopidfile"), QStringLiteral("--print-address")}),
            QByteArrayLiteral("unix:"), error);
    }

    // The namespace and its veth pair, both ends inside it (nothing changes in the machine's
    // own network). Fails where network namespaces are not permitted (not root, a container
    // without the capability).
    bool createNamespace(QString *error)
    {
        if (hasNamespace())
            return true;
        removeStaleNamespaces();
        static int serial = 0;
        const QString name = QString::fromLatin1(NamespacePrefix) + QString::number(::getpid()) +
                             QLatin1Char('-') + QString::number(++serial);
        if (!run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("add"), name},
                 error))
            return false;
        m_namespace = name;
        const QString ns = name;
        const QStringList ipn{QStringLiteral("ip"), QStringLiteral("-n"), ns};
        const QString interface = QString::fromLatin1(Interface);
        const QString peer = QString::fromLatin1(PeerInterface);
        const QList<QStringList> steps{
            ipn + QStringList{QStringLiteral("link"), QStringLiteral("add"), interface,
                              QStringLiteral("type"), QStringLiteral("veth"),
                              QStringLiteral("peer"), QStringLiteral("name"), peer},
            ipn + QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                              QStringLiteral("up")},
            // Both ends up: a veth end has a carrier only while its peer is up.
            ipn + QStringList{QStringLiteral("link"), QStringLiteral("set"), peer,
                              QStringLiteral("up")},
            ipn + QStringList{QStringLiteral("link"), QStringLiteral("set"), interface,
                              QStringLiteral("up")},
            ipn + QStringList{QStringLiteral("addr"), QStringLiteral("add"),
                              QString::fromLatin1(AddressWithPrefix), QStringLiteral("dev"),
                              interface},
        };
        for (const QStringList &step : steps) {
            if (!run(step, error)) {
                deleteNamespace();
                return false;
            }
        }
        return true;
    }

    // The Avahi daemon in the namespace, on the test's bus. What it takes to run one beside (or
    // without) the machine's own, found by trying:
    // - its own configuration file (-f): only the namespace's veth end, IPv4, a fixed host name,
    //   no wide-area (unicast DNS) lookups, no workstation or hardware records;
    // - --no-drop-root and --no-chroot: the avahi user may not reach the test's folder, and a
    //   chroot to /etc/avahi would hide the configuration file and the bus socket;
    // - --no-rlimits: a container may refuse to raise the limits the daemon asks for;
    // - its own /run: the daemon keeps its pid file at the fixed path /run/avahi-daemon/pid and
    //   refuses to start while the machine's daemon holds it; "ip netns exec" runs the command
    //   in a mount namespace of its own, so a bind mount there reaches no other process;
    // - an empty /etc/avahi/services: the machine's static services would announce more.
    bool startDaemon(QString *error)
    {
        if (isRunning(QStringLiteral("daemon")))
            return true;
        if (!startBus(error))
            return false;
        const QString config = m_dir + QStringLiteral("/avahi-daemon.conf");
        const QByteArray text = QByteArrayLiteral("[server]\nhost-name=") + HostName +
                                QByteArrayLiteral("\n"
                                                  "domain-name=local\n"
                                                  "use-ipv4=yes\n"
                                                  "use-ipv6=no\n"
                                                  "allow-interfaces=") +
                                Interface +
                                QByteArrayLiteral("\n"
                                                  "enable-dbus=yes\n"
                                                  "[wide-area]\n"
                                                  "enable-wide-area=no\n"
                                                  "[publish]\n"
                                                  "publish-workstation=no\n"
                                                  "publish-hinfo=no\n");
        const QString runDir = m_dir + QStringLiteral("/run");
        const QString servicesDir = m_dir + QStringLiteral("/services");
        if (!writeFile(config, text, error) || !QDir().mkpath(runDir) ||
            !QDir().mkpath(servicesDir))
            return false;
        const QString script = QStringLiteral(
            "mount --bind \"$1\" /run && mount --bind \"$2\" /etc/avahi/services && "
            "exec avahi-daemon -f \"$3\" --no-drop-root --no-chroot --no-rlimits --no-proc-title");
        return startProcess(
            QStringLiteral("daemon"),
            inNamespace(withDeathSignal({QStringLiteral("sh"), QStringLiteral("-c"), script,
                                         QStringLiteral("sh"), runDir, servicesDir, config})),
            QByteArrayLiteral("Server startup complete"), error);
    }

    // Its publishers go first: avahi-publish exits when its daemon goes, and one still on its
    // way out must not pass for a running one when the test publishes again.
    void stopDaemon()
    {
        stopPublishers();
        stopProcess(QStringLiteral("daemon"));
    }

    // Announces a printer through the daemon until unpublished (or until the daemon stops:
    // avahi-publish then exits).
    bool publish(const QString &name, int port, QString *error)
    {
        const QString key = QStringLiteral("publish:") + name;
        if (isRunning(key))
            return true;
        return startProcess(key,
                            inNamespace(withDeathSignal(
                                {QStringLiteral("avahi-publish"), QStringLiteral("-s"), name,
                                 QString::fromLatin1(ServiceType), QString::number(port)})),
                            QByteArrayLiteral("Established under name"), error);
    }

    void unpublish(const QString &name) { stopProcess(QStringLiteral("publish:") + name); }

    void tearDown()
    {
        // The bus last: each goes while what it talks to is still there.
        stopDaemon();
        stopProcess(QStringLiteral("bus"));
        deleteNamespace();
    }

private:
    void stopPublishers()
    {
        QStringList publishers;
        for (const auto &entry : m_processes) {
            if (entry.first.startsWith(QLatin1String("publish:")))
                publishers.append(entry.first);
        }
        for (const QString &key : std::as_const(publishers))
            stopProcess(key);
    }

    static QStringList withDeathSignal(const QStringList &command)
    {
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--pdeathsig"),
                           QStringLiteral("KILL")} +
               command;
    }

    static bool writeFile(const QString &path, const QByteArray &text, QString *error)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text) != text.size()) {
            *error = path + QStringLiteral(": ") + file.errorString();
            return false;
        }
        return true;
    }

    // Runs a short command to its end, within CommandTimeoutMs.
    static bool run(const QStringList &command, QString *error)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command.first(), command.mid(1));
        if (!process.waitForFinished(CommandTimeoutMs)) {
            process.kill();
            process.waitForFinished(StopTimeoutMs);
            *error = command.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                     (process.error() == QProcess::FailedToStart ? process.errorString()
                                                                 : QStringLiteral("no end"));
            return false;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            *error = command.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                     QString::fromLocal8Bit(process.readAll()).trimmed();
            return false;
        }
        return true;
    }

    bool isRunning(const QString &key) const
    {
        const auto it = m_processes.find(key);
        return it != m_processes.end() && it->second->state() == QProcess::Running;
    }

    // Starts a long-running process and waits (bounded) until it prints what says it is ready.
    bool startProcess(const QString &key, const QStringList &command, const QByteArray &ready,
                      QString *error)
    {
        stopProcess(key); // one that ended by itself (a publisher whose daemon went) is replaced
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(command.first(), command.mid(1));
        QByteArray output;
        QDeadlineTimer deadline(StartTimeoutMs);
        while (!output.contains(ready)) {
            if (process->state() == QProcess::NotRunning || deadline.hasExpired()) {
                *error = command.join(QLatin1Char(' ')) + QStringLiteral(" did not start: ") +
                         process->errorString() + QLatin1Char('\n') +
                         QString::fromLocal8Bit(output + process->readAll());
                process->kill();
                process->waitForFinished(StopTimeoutMs);
                return false;
            }
            process->waitForReadyRead(int(deadline.remainingTime()));
            output += process->readAll();
        }
        m_processes[key] = std::move(process);
        return true;
    }

    void stopProcess(const QString &key)
    {
        const auto it = m_processes.find(key);
        if (it == m_processes.end())
            return;
        QProcess *process = it->second.get();
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(StopTimeoutMs)) {
                process->kill();
                process->waitForFinished(StopTimeoutMs);
            }
        }
        m_processes.erase(it);
    }

    void deleteNamespace()
    {
        if (m_namespace.isEmpty())
            return;
        QString ignored;
        run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("delete"), m_namespace},
            &ignored);
        m_namespace.clear();
    }

    // Namespaces of earlier tests whose process is gone.
    static void removeStaleNamespaces()
    {
        QProcess list;
        list.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("list")});
        if (!list.waitForFinished(CommandTimeoutMs))
            return;
        const QStringList lines = QString::fromLocal8Bit(list.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QString name = line.section(QLatin1Char(' '), 0, 0);
            if (!name.startsWith(QLatin1String(NamespacePrefix)))
                continue;
            bool ok = false;
            const pid_t owner =
                name.mid(int(qstrlen(NamespacePrefix))).section(QLatin1Char('-'), 0, 0).toInt(&ok);
            if (ok && ::kill(owner, 0) != 0 && errno == ESRCH) {
                QString ignored;
                run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("delete"), name},
                    &ignored);
            }
        }
    }

    QString m_dir;
    QString m_namespace;
    std::map<QString, std::unique_ptr<QProcess>> m_processes;
};
