// A whole match in the browser, to its winner: a person and two computers at the fast pace, the
// person answering every question with real pointer events (the mouse in landscape, touches on a
// phone held upright) at the controls the game's --ui-probe lists; half-way the page is closed
// during a computer's turn and opened again as a phone, where "Continue" resumes the match at that
// turn and it is played on to the end. The screenshots go to build/web-shots.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { controlsNow, openGame, press, shot, sleep, startServer, waitFor, waitForControl, waitForLine } from "./browser.mjs";
import { panelsAnswered, personsStrip, play, probe, query, turns } from "./person.mjs";

let server;
let profile;
before(async () => {
  server = await startServer();
  profile = mkdtempSync(join(tmpdir(), "caminhos-web-"));
});
after(() => {
  server.close();
  rmSync(profile, { recursive: true, force: true });
});

test("a match played to its winner, with the page closed half-way and resumed on a phone held upright", async () => {
  const pressed = [];
  // Landscape, with the mouse: until the person has played three turns and a computer's turn is under way.
  let game = await openGame(server, { profile, query: query([...probe, "--new-game", "Ana:human,Bia:cpu,Caio:cpu"]) });
  let reloadedDuring;
  try {
    await waitForLine(game, /Scene loaded: 5_Game new/);
    await waitForControl(game, "the person's first turn", personsStrip, { timeoutMs: 60000 });
    await shot(game, "whole-match-landscape-start");
    let personTurns = 0;
    let shotPersonsTurn = false;
    await play(game, async () => {
      const started = turns(game);
      personTurns = started.filter((name) => name === "Ana").length;
      if (personTurns === 3 && !shotPersonsTurn && controlsNow(game).controls.some(personsStrip)) {
        shotPersonsTurn = true;
        await sleep(800);  // the player's card settles in its corner
        await shot(game, "whole-match-landscape-persons-turn");
      }
      // Past the person's third turn, once a computer's has begun (saved at the end of the person's).
      return personTurns > 3 || (personTurns === 3 && started[started.length - 1] !== "Ana");
    }, { timeoutMs: 240000, pressed });
    const started = turns(game);
    reloadedDuring = started[started.length - 1];
    assert.notEqual(reloadedDuring, "Ana");
    await sleep(300);
    await shot(game, "whole-match-landscape-computers-turn");
  } finally {
    await game.browser.close();
  }

  // The same browser profile on a phone held upright (one pixel per point keeps SwiftShader quick),
  // by touch: the menu offers "Continue", which resumes at the computer's turn the page closed in.
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
  game = await openGame(server, { profile, viewport: phone, query: query(probe) });
  try {
    const resume = await waitForControl(game, "Continue in the menu", (c) => c.path === "Canvas Main Menu/Panel/Resume",
      { timeoutMs: 60000 });
    await shot(game, "whole-match-phone-menu");
    const from = game.lines.length;
    await press(game, resume, { touch: true });
    await waitForLine(game, /Scene loaded: 5_Game new/, { from });
    await waitFor("the first turn after the resume", () => turns(game, from).length > 0, { timeoutMs: 60000 });
    assert.equal(turns(game, from)[0], reloadedDuring, "the match goes on at the turn the page closed in");
    await sleep(1500);
    await shot(game, "whole-match-phone-resumed");
    let shotPhonesTurn = false;
    await play(game, async () => {
      const ui = controlsNow(game, from);
      if (!shotPhonesTurn && ui && ui.controls.some(personsStrip)) {
        shotPhonesTurn = true;
        await sleep(800);
        await shot(game, "whole-match-phone-persons-turn");
      }
      return ui && ui.controls.some((c) => c.path.startsWith("Canvas Ingame/Panel End Game/"));
    }, { touch: true, timeoutMs: 900000, from, pressed });
    // The count of the fortunes plays out, then the winner's banner.
    await sleep(6000);
    await shot(game, "whole-match-end-phone-portrait");
    await game.page.setViewport({ ...phone, width: 844, height: 390 });
    await sleep(1500);
    await shot(game, "whole-match-end-phone-landscape");
    console.log(`the match: ${turns(game, from).length} turns after the resume; the person pressed ${pressed.length} times`);
    // What the person was asked: each panel answered, once.
    const panels = panelsAnswered(pressed);
    console.log(`the person answered: ${panels.join(", ")}`);
    for (const panel of ["Panel Main Ingame", "RouletteCanvas", "Panel Select Direction", "Panel Box Result",
      "Panel Select A Card", "Panel Choose Something"])
      assert.ok(panels.includes(panel), `the person never answered ${panel}`);
    // Back in the menu, the match that ended is no longer one to continue.
    const menuFrom = game.lines.length;
    await press(game, controlsNow(game).controls.find((c) => c.path.startsWith("Canvas Ingame/Panel End Game/")), { touch: true });
    await waitForLine(game, /Scene loaded: 1_MainMenu/, { from: menuFrom });
    const menu = await waitForControl(game, "the menu", (c) => c.path === "Canvas Main Menu/Panel/Play", { from: menuFrom });
    assert.ok(menu);
    assert.ok(!controlsNow(game, menuFrom).controls.some((c) => c.path === "Canvas Main Menu/Panel/Resume"),
      "an ended match is offered to continue");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.browser.close();
  }
});
