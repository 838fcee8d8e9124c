#pragma once

#include "base/Conversions.h"
#include "net/AsyncSelect.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <vector>

struct sockaddr_storage; // the system's socket address, as net/SocketApi.h gives it
class TTimerSource;

// An integer product that does not fit in 32 bits (the timeout in milliseconds).
class EIntOverflow : public EDramletError {
public:
    EIntOverflow() : EDramletError(QCoreApplication::translate("EDramletError", "Integer overflow")) {}
};

// The program's TCP transport: at most one listening socket and one data
// connection, texts sent and read as bytes, socket readiness turned into the
// On... events (asynchronous mode) or calls that wait with the event loop
// running, guarded by a timeout (blocking mode). Every failure of a socket call
// goes to ReportError; impossible settings are answered by a "WINSOCK ERROR" box.
class TConnectRace;

class TSockets : public QObject {
    Q_OBJECT
public:
    using TSocketEvent = std::function<void(TSockets* Sender, int Socket)>;
    using TErrorOccurred =
        std::function<void(TSockets* Sender, int Socket, int Error, const QString& Msg)>;

    explicit TSockets(QObject* Owner = nullptr);
    // Closes every socket the component made and drops its notifiers.
    ~TSockets() override;

    QString Port;
    QString IPAddr;
    bool NonBlocking() const { return NonBlockingWord == 1; }
    void SetNonBlocking(bool Value) { NonBlockingWord = Value ? 1 : 0; }
    int Timeout = 30;
    int MaximumReceiveLength = 8192;
    // How a data connection that carries nothing is found dead (see
    // SocketApi::SetKeepAlive): probed after KeepAliveIdle seconds without
    // traffic, every KeepAliveInterval seconds, given up after KeepAliveProbes
    // unanswered probes. 0 idle seconds: never probed.
    int KeepAliveIdle = 0;
    int KeepAliveInterval = 5;
    int KeepAliveProbes = 3;
    // Test seam: the timers of a name's lookup bound and of the race between
    // its addresses (the event loop's when null).
    TTimerSource* Timers = nullptr;

    TSocketEvent OnDataAvailable, OnDataNeeded, OnSessionClosed, OnSessionAvailable,
        OnSessionConnected;
    TErrorOccurred OnErrorOccurred;

    // Listens on Port at every local address, IPv6 and IPv4 on one socket
    // (IPv4 alone where the system has no IPv6). A bad Port throws EConvertError or
    // ERangeError before any socket is made. A listen that fails (after its
    // report) leaves no socket behind and ListenSocket as it was; one that works
    // closes any earlier listening socket: the component listens once at most.
    void StartListen();
    // Accepts the waiting connection into DataSocket and gives DataSocket; an
    // earlier data connection is closed first, so only one is ever held.
    int AcceptSession();
    // Makes DataSocket and connects it to IPAddr:Port, closing an earlier data
    // connection first; in asynchronous mode the outcome comes as
    // OnSessionConnected or an "FD_CONNECT" report. IPAddr may be an IPv6
    // literal (brackets allowed); a name with several addresses is raced IPv6
    // first, IPv4 shortly after, all within Timeout seconds, and the first that
    // opens becomes DataSocket. A name is looked up on a thread of its own
    // while the event loop runs, for at most Timeout seconds (a lookup that
    // fails or runs out says "Cannot convert host address"); Disconnect or the
    // component's end gives it up quietly.
    void SConnect();
    // Whether SConnect is waiting for a name to be looked up.
    bool IsLookingUp() const { return Lookup != nullptr; }
    // Whether a Join to several addresses is still racing (DataSocket is -1
    // until one of them opens or all have failed).
    bool IsRacing() const { return Race != nullptr; }
    // Sends the bytes on DataSocket. In asynchronous mode what the system does not
    // take at once goes out later, in order, however much already waits: a game
    // message is never lost to a peer that reads slowly.
    void SetText(const QByteArray& Text);
    // SetText for what may be dropped (chat): with more than 1 MiB already
    // waiting the text is refused whole and 10055 reported. Gives whether the
    // text was taken.
    bool SetTextIfRoom(const QByteArray& Text);
    // What has arrived on DataSocket, at most MaximumReceiveLength bytes, cut at the
    // first zero byte; empty without a connection, at end of stream or on failure.
    QByteArray GetText();
    // GetText with every byte of the receive, zero bytes and what follows them
    // included, for a reader that frames the stream itself.
    QByteArray GetBytes();
    // Closes DataSocket at once (unsent data is dropped) and sets it to -1.
    void Disconnect();
    // Ends DataSocket's connection in order, as RefuseSession ends one it
    // turns away, and sets it to -1.
    void CloseInOrder();
    // The text of the "WINSOCK ERROR" box with which the last StartListen or
    // SConnect stopped before making a socket, or empty.
    QString StoppedBy() const { return FStoppedBy; }
    // An address of this machine the opponent can use, "0.0.0.0" when there is none.
    static QString LocalIPAddress();
    // Tells OnErrorOccurred, or without a handler shows the "WINSOCK ERROR" box and
    // ends the program with exit code 0.
    void ReportError(int Socket, const QString& Context, int Error);
    static QString ErrorText(int Error);
    // Guard a blocking call: when Timeout seconds pass the call is cancelled and
    // reported as timed out (10060). Timeout 0 or less sets no timer.
    void StartTimeout();
    void StopTimeout();

    // Room for the system's socket address, kept as bytes so that this header
    // needs no system header.
    struct alignas(8) TAddressBytes {
        unsigned char Bytes[128] = {};
    };

    int DataSocket() const { return FDataSocket; }
    int ListenSocket() const { return FListenSocket; }
    // The port ListenSocket is bound to, or -1.
    int ListeningPort() const;
    // Accepts the waiting connection and ends it at once, in order, so that the
    // connector sees its stream end rather than a reset; DataSocket stays as it is.
    void RefuseSession();
    // Notifications raised and not yet handed to a handler.
    int PendingNotifications() const { return int(Select.Pending()); }

    // Whether a blocking call is waiting, and giving it up (it then fails with 10004).
    bool IsBlocking() const { return CurrentCall != nullptr; }
    void CancelBlockingCall();

protected:
    bool event(QEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;

private:
    struct TBlockingCall;
    struct TLookupWait;

    // The addresses of IPAddr: a literal at once, a name from a lookup thread
    // with the event loop running. Empty when it does not resolve in time or
    // when the wait was given up (Given up then tells which).
    std::vector<sockaddr_storage> LookUp(quint16 Port, bool& GivenUp);

    void SocketNotification(const TSocketNotification& Notification);
    quint16 ResolvePort() const;
    // A new non-blocking TCP socket of the family (AF_INET or AF_INET6), or -1.
    int CreateSocket(int Family);
    void RaceTo(const std::vector<sockaddr_storage>& Addresses);
    void RaceFinished(int Socket, int Error);
    // Takes the last socket call's error into LastError and gives it.
    int Fail();
    void StopWith(const QString& Text);
    int Send(const QByteArray& Text, bool Capped);
    // Closes a socket of this component without a report: its registration,
    // output and queued notifications go with it.
    void Release(int Socket, bool Abort);
    template <class Attempt> qint64 BlockingCall(int Socket, bool ForReading, Attempt&& Try);
    sockaddr_storage& SocketAddress();

    TAddressBytes FAddressBytes;
    TConnectRace* Race = nullptr;
    bool* RaceSettled = nullptr; // set while a blocking SConnect waits for a race
    int FDataSocket = -1;
    int FListenSocket = -1;
    quint32 NonBlockingWord = 1;
    int LastError = 0;
    TAsyncSelect Select{this, &MaximumReceiveLength,
                        [this](const TSocketNotification& n) { SocketNotification(n); }};
    QBasicTimer TimeoutTimer;
    // An asynchronous connect to one address gives up after Timeout seconds,
    // as a race does, instead of waiting minutes for the system to.
    QBasicTimer ConnectTimer;
    int FConnectingSocket = -1;
    void StopConnectTimer();
    TBlockingCall* CurrentCall = nullptr;
    TLookupWait* Lookup = nullptr; // set while SConnect waits for a name
    std::set<int> OwnSockets;
    QString FStoppedBy;
    // The buffer GetBytes received into last, shared with what it gave.
    QByteArray FReceived;
};

// Where the component's message boxes ("WINSOCK ERROR", "WINSOCK CALL CANCELED")
// and ReportError's end of the program go. The application installs the modal
// box when it starts (InstallSocketMessageBox); tests put their own in, so that
// no modal box blocks and no test ends the process. Unset: no box is shown,
// and the end is std::exit.
extern std::function<void(const QString& Caption, const QString& Text)> SocketMessageBoxHook;
extern std::function<void(int ExitCode)> SocketExitHook;
