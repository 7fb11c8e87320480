// Runs in the page before the game starts (emscripten's --pre-js): the preference store's folder
// on the browser's persistent storage and the command line the page gives the game. (Sound starts
// on the first tap by SDL's own means: emscripten's autoResumeAudioContext.)
var Module = typeof Module !== "undefined" ? Module : {};

Module.arguments = Module.arguments || ["--assets", "/assets", "--data-dir", "/prefs"];

// The account's services: the site's own services.json, beside the page, when it has one (the
// same file as the desktop's, see the README). Asked for at once, while the game downloads; a page
// without it plays on without the account. Only the page's own origin is asked: an address cannot
// point the game at other services.
var caminhosServicesConfig = fetch("services.json", { cache: "no-store", credentials: "same-origin" })
  .then(function (response) {
    var type = response.headers.get("Content-Type") || "";
    return response.ok && type.indexOf("json") >= 0 ? response.text() : null;
  })
  .catch(function () { return null; });

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency("caminhos-services");
  caminhosServicesConfig.then(function (text) {
    if (text !== null) {
      FS.mkdirTree("/config");
      FS.writeFile("/config/services.json", text);
      // The same array the runtime hands to main.
      Module.arguments.push("--services-config", "/config/services.json");
    }
    removeRunDependency("caminhos-services");
  });
});
Module.preRun.push(function () {
  // /prefs is IndexedDB's copy, read back before main runs.
  FS.mkdir("/prefs");
  FS.mount(IDBFS, {}, "/prefs");
  addRunDependency("caminhos-prefs");
  FS.syncfs(true, function (error) {
    if (error) console.error("caminhos: the saved preferences can't be read: " + error);
    removeRunDependency("caminhos-prefs");
  });
});

// After each change of the store: the whole folder goes to IndexedDB in one transaction, so a
// page closed in the middle keeps the copy before that change. Changes that come while a copy is
// being made are taken by one more copy after it.
(function () {
  var copying = false, again = false;
  Module.caminhosPersist = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.error("caminhos: the preferences can't be stored: " + error);
      Module.caminhosPersisted = (Module.caminhosPersisted || 0) + 1;
      if (again) {
        again = false;
        Module.caminhosPersist();
      }
    });
  };
})();
