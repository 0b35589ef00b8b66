// The program's entry: one instance per program path, the splash while the windows are
// made, the message loop, then the log's last line.

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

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

// A refused start asks the running instance to come to the front.
void RequestActivation(const std::string& mappingName, uint32_t) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(InstanceChannelName(mappingName)));
  if (!socket.waitForConnected(1000)) return;
  socket.write(kActivateRequest);
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
}

// The admitted instance listens for those requests and restores its main window.
void ListenForActivation(QLocalServer& server) {
  const QString name = QString::fromStdString(InstanceChannelName(InstanceMappingName()));
  QLocalServer::removeServer(name);  // left behind by an instance that crashed
  server.setSocketOptions(QLocalServer::UserAccessOption);
  server.listen(name);
  QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (socket->readAll().startsWith(kActivateRequest) && uorv::frmorv && uorv::frmorv->isVisible()) {
          // Back to the state it had before it was minimised, maximised included.
          if (uorv::frmorv->isMinimized())
            uorv::frmorv->setWindowState(uorv::frmorv->windowState() & ~Qt::WindowMinimized);
          uorv::frmorv->raise();
          uorv::frmorv->activateWindow();
        }
      });
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  TEngineHooks hooks;
  // Once per run, here only, so that a test may fix the seed.
  Randomize();

  SetActivateHandler(RequestActivation);
  if (ActivateRunningInstance(static_cast<uint32_t>(::getpid()), 1)) {
    FinalizeCheckPrevious();
    return 0;
  }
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
    if (!mainWindow) {
      splash.reset();
      activation.close();
      FinalizeCheckPrevious();
      return 1;
    }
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
  // Off the count before the windows go, as the finalizations run before them. The socket
  // goes first: closing it removes its file, which may by then be a new instance's.
  activation.close();
  FinalizeCheckPrevious();
  mainWindow.reset();
  return result;
}
