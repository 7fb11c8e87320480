// A whole match to its winner, quick enough for every CI run: a person and one computer at the
// fast pace. The person answers every question with real pointer events at the controls the
// game's --ui-probe lists, with the mouse in a landscape page; after the person's second turn,
// during the computer's, the tab is closed and the game opened again in a new tab of the same
// browser as a phone held upright, where "Continue" resumes the match at that turn; it is played
// by touch to the end panel, and "Back to menu" leads to a menu with nothing to continue. The
// screenshots go to build/web-shots.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { controlsNow, openGame, press, shot, sleep, startServer, waitFor, waitForControl, waitForLine } from "./browser.mjs";
import { endPanel, panelsAnswered, personsStrip, play, probe, query, tapBoard, turns } from "./person.mjs";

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

// Fewer pixels keep SwiftShader (the browser's drawing on the processor) quick on two cores.
const landscape = { width: 960, height: 540 };
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
// A quick player: looks at the screen often, taps the board soon to skip a drive, and plays a card
// every fourth turn.
const quick = { every: 60, skipEveryMs: 300, handEvery: 4 };

test("a person and a computer play a match to its winner, resumed half-way on a phone held upright", async () => {
  const started = Date.now();
  const pressed = [];
  let game = await openGame(server, { profile, viewport: landscape, query: query([...probe, "--new-game", "Ana:human,Bia:cpu"]) });
  const { browser } = game;
  try {
    await waitForLine(game, /Scene loaded: 5_Game new/, { timeoutMs: 60000 });
    let shotPersonsTurn = false;
    await play(game, async () => {
      const begun = turns(game);
      const personTurns = begun.filter((name) => name === "Ana").length;
      if (!shotPersonsTurn && controlsNow(game)?.controls.some(personsStrip)) {
        shotPersonsTurn = true;
        await sleep(800);  // the player's card settles in its corner
        await shot(game, "winner-landscape-persons-turn");
      }
      // Past the person's second turn, once the computer's has begun (saved at the end of the person's).
      return personTurns > 2 || (personTurns === 2 && begun[begun.length - 1] !== "Ana");
    }, { timeoutMs: 180000, pressed, ...quick });
    const begun = turns(game);
    const closedDuring = begun[begun.length - 1];
    assert.equal(closedDuring, "Bia");
    const landscapeTurns = begun.length;
    await game.page.close();

    // A new tab of the same browser (the same stored preferences), as a phone held upright.
    game = await openGame(server, { browser, viewport: phone, query: query(probe) });
    const resume = await waitForControl(game, '"Continue" in the menu', (c) => c.path === "Canvas Main Menu/Panel/Resume",
      { timeoutMs: 60000 });
    // The menu's buttons held upright are a thumb's size: most of the phone's width, 44 points tall or more.
    const [, , w, h] = resume.rect;
    assert.ok(w >= 0.7 * 390 && h >= 44, `"Continue" is ${w}x${h} points on a phone 390 points wide`);
    await shot(game, "winner-phone-menu");
    const from = game.lines.length;
    await press(game, resume, { touch: true });
    await waitForLine(game, /Scene loaded: 5_Game new/, { from, timeoutMs: 60000 });
    await waitFor("the first turn after the resume", () => turns(game, from).length > 0, { timeoutMs: 60000 });
    assert.equal(turns(game, from)[0], closedDuring, "the match goes on at the turn the tab was closed in");
    let shotPhonesTurn = false;
    await play(game, async () => {
      const ui = controlsNow(game, from);
      if (!shotPhonesTurn && ui && ui.controls.some(personsStrip)) {
        shotPhonesTurn = true;
        await sleep(800);
        await shot(game, "winner-phone-persons-turn");
      }
      return ui && ui.controls.some(endPanel);
    }, { touch: true, timeoutMs: 600000, from, pressed, ...quick });
    // A tap skips the count of the fortunes to the winner's banner.
    await sleep(1000);
    await tapBoard(game, controlsNow(game, from), { touch: true });
    await sleep(3000);
    await shot(game, "winner-end-phone-portrait");
    // Turned to landscape, the end panel is laid out again.
    await game.page.setViewport({ ...phone, width: 844, height: 390 });
    await waitFor("the end panel laid out again", () => controlsNow(game, from)?.screen[0] === 844);
    await sleep(1000);
    await shot(game, "winner-end-phone-landscape");
    const phoneTurns = turns(game, from).length;
    const panels = panelsAnswered(pressed);
    console.log(`the match: ${landscapeTurns} turns in landscape, ${phoneTurns} on the phone; the person pressed ` +
      `${pressed.length} times (${panels.join(", ")}); ${((Date.now() - started) / 1000).toFixed(0)} s`);
    const frames = game.lines.filter((line) => line.startsWith("caminhos: frames")).slice(-3);
    console.log(`the phone's last frame figures: ${frames.join(" | ")}`);
    for (const panel of ["Panel Main Ingame", "RouletteCanvas", "Panel Select Direction", "Panel Box Result",
      "Panel Select A Card"])
      assert.ok(panels.includes(panel), `the person never answered ${panel}`);
    assert.ok(!game.lines.some((line) => /winner differs/.test(line)), "the end panel's winner is not the game's");
    // Back in the menu, the match that ended is no longer one to continue.
    const menuFrom = game.lines.length;
    await press(game, controlsNow(game, from).controls.find(endPanel), { touch: true });
    await waitForLine(game, /Scene loaded: 1_MainMenu/, { from: menuFrom });
    await waitForControl(game, "the menu", (c) => c.path === "Canvas Main Menu/Panel/Play", { from: menuFrom });
    assert.ok(!controlsNow(game, menuFrom).controls.some((c) => c.path === "Canvas Main Menu/Panel/Resume"),
      "an ended match is offered to continue");
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
  }
});
