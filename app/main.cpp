// The program's entry: one instance per program folder, the splash while the windows are
// made, the message loop, then the log's last line.

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

#include "app/desktop/DesktopServices.h"
#include "app/text/AppLog.h"
#include "app/start/CheckPrevious.h"
#include "app/start/SplashPause.h"
#include "app/documents/dmActions.h"
#include "app/shell/uorv.h"
#include "app/start/usplashscreen.h"
#include "platform/core/Random.h"
#include "platform/ui/Application.h"
#include "platform/ui/EngineHooks.h"

namespace {

constexpr char kActivateRequest[] = "activate";

// A refused start asks the running instance, at the socket its record names, to come to
// the front.
void RequestActivation(const std::string& socketPath, uint32_t) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath));
  if (!socket.waitForConnected(1000)) return;
  socket.write(kActivateRequest);
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
}

// The admitted instance listens for those requests.
void ListenForActivation(QLocalServer& server) {
  // An absolute path in the private folder, never a guessable name in /tmp.
  const QString name = QString::fromStdString(InstanceSocketPath());
  QLocalServer::removeServer(name);  // left behind by an instance that was killed
  server.setSocketOptions(QLocalServer::UserAccessOption);
  server.listen(name);
  QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        // Out of the tray as well as out of the minimised state.
        if (socket->readAll().startsWith(kActivateRequest) && uorv::frmorv)
          uorv::frmorv->Desktop().BringToFront();
      });
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

// Takes this instance off the count however the entry is left. The recent-files list and
// the last document are written before (the main window goes first), so a start that
// is admitted as the count drops reads them as this run left them.
struct TInstanceGuard {
  ~TInstanceGuard() { FinalizeCheckPrevious(); }
};

int RunProgram(TApplication& app) {
  SetActivateHandler(RequestActivation);
  if (ActivateRunningInstance(static_cast<uint32_t>(::getpid()), 1)) {
    FinalizeCheckPrevious();
    return 0;
  }
  TInstanceGuard counted;
  QLocalServer activation;
  ListenForActivation(activation);

  // The editor actions module outlives the main window, whose menus use its actions.
  std::unique_ptr<TrvActionsResource> actions;
  std::unique_ptr<Tfrmorv> mainWindow;
  {
    auto splash = std::make_unique<TSplashScreen>();
    SplashScreen = splash.get();
    splash->show();

    splash->ShowStatus("Loading Data ...");
    splash->StepProgress();
    app.SetTitle("Orvana");
    QCoreApplication::setApplicationName("Orvana");
    TApplication::ProcessMessages();
    actions = std::make_unique<TrvActionsResource>();
    SplashPause();

    splash->ShowStatus("Create main window...");
    splash->StepProgress();
    mainWindow = Tfrmorv::Create();
    if (!mainWindow) return 1;
    SplashPause();

    splash->ShowStatus("Indexing data...");
    splash->StepProgress();
    SplashPause();

    splash->ShowStatus("Pack initialization...");
    splash->StepProgress();
    splash->hide();
  }

  mainWindow->show();
  const int result = app.exec();

  if (TDebugLog* log = mainWindow->State().DebugLog) log->Finish();
  // The window writes the recent-files list as it goes; only then does the count drop.
  // The socket goes before the count: closing it removes its file, which may afterwards
  // be a new instance's.
  mainWindow.reset();
  activation.close();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  TEngineHooks hooks;
  // Once per run, here only, so that a test may fix the seed.
  Randomize();
  try {
    return RunProgram(app);
  } catch (...) {
    // The splash is gone by now (it lives inside RunProgram): the error gets the
    // application's error box and the program a failure code.
    app.ShowException(std::current_exception());
    return 2;
  }
}
