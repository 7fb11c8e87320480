// The account in the browser: a page given the site's services.json signs in through the browser's
// fetch against a stand-in of the services on another loopback port, which answers cross-origin
// requests for the page's origin as the services do (its preflight, then the call).
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { openGame, press, shot, sleep, serveFolder, waitFor, waitForControl, waitForLine, webDir } from "./browser.mjs";

const credential = "caminhos-web-test:not-a-secret";

// A stand-in of the services: every request is kept; the page's origin, and it alone, gets the
// cross-origin headers; a sign-in answers an account and its token.
function standIn() {
  const seen = [];
  const origins = [];
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      seen.push({ method: request.method, url: request.url, headers: request.headers, body });
      const allowed = origins.includes(request.headers.origin);
      const cors = allowed ? { "Access-Control-Allow-Origin": request.headers.origin, Vary: "Origin" } : {};
      if (request.method === "OPTIONS") {
        response.writeHead(allowed ? 204 : 403, { ...cors, "Access-Control-Allow-Methods": "GET, POST",
          "Access-Control-Allow-Headers": "Authorization, Content-Type", "Access-Control-Max-Age": "600" });
        response.end();
        return;
      }
      const answer = request.url === "/users/auth/"
        ? { code: "200", token: "token-of-the-web-test",
            user: { id: "web-1", email: "ana@example.org", nickName: "Ana da Web" } }
        : { code: "404", message: "no such call" };
      response.writeHead(request.url === "/users/auth/" ? 200 : 404,
        { ...cors, "Content-Type": "application/json; charset=utf-8" });
      response.end(JSON.stringify(answer));
    });
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done({ server, seen, origins })));
}

let page, services, folder;
before(async () => {
  services = await standIn();
  const base = `http://127.0.0.1:${services.server.address().port}`;
  // The page's folder as a site would serve it: the game's files and the site's services.json.
  folder = mkdtempSync(join(tmpdir(), "caminhos-web-site-"));
  for (const file of ["index.html", "caminhos.js", "caminhos.wasm", "caminhos.data"])
    symlinkSync(join(webDir, file), join(folder, file));
  writeFileSync(join(folder, "services.json"), JSON.stringify({
    users: `${base}/users/`, games: `${base}/games/`, tournaments: `${base}/tournaments/`,
    achievements: `${base}/achievements/`, client_credential: credential,
  }));
  page = await serveFolder(folder);
  services.origins.push(`http://127.0.0.1:${page.address().port}`);
});
after(() => {
  page.close();
  services.server.close();
  rmSync(folder, { recursive: true, force: true });
});

test("the page's services.json turns the account on, and a sign-in goes through fetch to the services' origin", async () => {
  const profile = mkdtempSync(join(tmpdir(), "caminhos-web-"));
  const game = await openGame(page, { profile, query: "?arg=--ui-probe&arg=--lang&arg=en" });
  try {
    await waitForLine(game, /The online account uses the services of \/config\/services\.json/);
    await press(game, await waitForControl(game, "Sign in", (c) => c.path === "Canvas Main Menu/Account/LogInBtn"));
    const form = "Canvas Main Menu/PanelLogin/Panel/Login/Form/";
    for (const [field, text] of [["Email", "ana@example.org"], ["Password", "long enough"]]) {
      await press(game, await waitForControl(game, field, (c) => c.path === form + field));
      await sleep(200);
      await game.page.keyboard.type(text, { delay: 20 });
      // The game takes typed text at its next frames; on a slow machine the last keys are still
      // waiting when the next field is pressed, so give them time before moving on.
      await sleep(1000);
    }
    await shot(game, "services-sign-in");
    await press(game, await waitForControl(game, "the form's Sign in", (c) => c.path === form + "SignIn"));
    const signIn = await waitFor("the sign-in at the services", () =>
      services.seen.find((r) => r.method === "POST" && r.url === "/users/auth/"));
    const origin = services.origins[0];
    // The browser asked first (the Authorization header is not one it sends across origins
    // unasked), with the page's origin.
    const preflight = services.seen.find((r) => r.method === "OPTIONS");
    assert.ok(preflight && services.seen.indexOf(preflight) < services.seen.indexOf(signIn), "no preflight before the call");
    assert.equal(preflight.headers.origin, origin);
    assert.equal(preflight.headers["access-control-request-method"], "POST");
    assert.match(preflight.headers["access-control-request-headers"], /authorization/);
    // The call itself: the page's origin, the game's credential, the form's texts, no cookie.
    assert.equal(signIn.headers.origin, origin);
    assert.equal(signIn.headers.authorization, "Basic " + Buffer.from(credential).toString("base64"));
    assert.equal(signIn.headers.cookie, undefined);
    const sent = JSON.parse(signIn.body);
    assert.equal(sent.email, "ana@example.org");
    assert.equal(sent.password, "long enough");
    // The game read the answer: the menu now offers to sign out.
    await waitForControl(game, "Sign out in the menu", (c) => c.path === "Canvas Main Menu/Account/LogOutBtn");
    await sleep(500);
    await shot(game, "services-signed-in");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
