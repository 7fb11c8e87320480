// The web edition in a real browser: headless chromium on the page of build/web (scripts/web.sh
// builds it), driven with real pointer, touch and key events through the DevTools protocol. Each
// test has a browser profile of its own, so its preferences (IndexedDB) start empty. The
// screenshots go to build/web-shots.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { findInColumn, isColour, openGame, pixel, shot, sleep, startServer, waitFor, waitForLine } from "./browser.mjs";

// Colours of the game's buttons (the middle of a button, away from its text).
const BLUE = [30, 111, 217];
const GREEN = [46, 158, 79];
const AMBER = [255, 179, 0];
const PAPER = [255, 248, 231];

let server;
const profiles = [];
before(async () => {
  server = await startServer();
});
after(() => {
  server.close();
  for (const dir of profiles) rmSync(dir, { recursive: true, force: true });
});

function newProfile() {
  const dir = mkdtempSync(join(tmpdir(), "caminhos-web-"));
  profiles.push(dir);
  return dir;
}

// The browser's languages as a player's would be (the game reads them as its LANG).
const speaking = (languages) => async (page) => {
  await page.evaluateOnNewDocument((list) => {
    Object.defineProperty(navigator, "languages", { get: () => list });
    Object.defineProperty(navigator, "language", { get: () => list[0] });
  }, languages);
};

async function canvasSize(game) {
  return game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
}

async function saves(game) {
  return game.page.evaluate(() => Module.caminhosPersisted || 0);
}

test("the menu's first frame, in landscape, with the frame figures on the console", async () => {
  const game = await openGame(server, { profile: newProfile(), beforeLoad: speaking(["en-US", "en"]) });
  try {
    const [, firstMs] = await waitForLine(game, /first frame (\d+) ms after the page opened/);
    console.log(`first menu frame ${firstMs} ms after the page opened`);
    assert.ok(Number(firstMs) < 15000, `the first frame took ${firstMs} ms`);
    await waitForLine(game, /Texts in English/);
    await waitForLine(game, /Money is shown in the culture en-US/);
    await sleep(500);
    assert.ok(await isColour(game, 470, 290, BLUE, 12), `"New game" is not there: ${await pixel(game, 470, 290)}`);
    await shot(game, "menu-landscape");
    const [, figures] = await waitForLine(game, /caminhos: frames (.*)/, { timeoutMs: 60000 });
    console.log(`menu frames: ${figures}`);
    assert.deepEqual(await canvasSize(game), [1280, 720]);
  } finally {
    await game.browser.close();
  }
});

test("a phone in portrait: touch, Portuguese and its money, and the canvas following the page as it turns", async () => {
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const game = await openGame(server, { profile: newProfile(), viewport: phone, beforeLoad: speaking(["pt-BR", "pt"]) });
  try {
    await waitForLine(game, /first frame/);
    await waitForLine(game, /Texts in Portuguese/);
    await waitForLine(game, /Money is shown in the culture pt-BR, from LANG=pt_BR/);
    // The screen's pixels, not the page's: twice as many each way.
    await waitFor("a canvas of the phone's pixels", async () => {
      const [w, h] = await canvasSize(game);
      return w === 780 && h === 1688;
    });
    await sleep(500);
    await shot(game, "menu-phone-portrait");
    // Turned to landscape: the game follows at once, without a reload.
    await game.page.setViewport({ ...phone, width: 844, height: 390 });
    await waitFor("the canvas to follow the turn", async () => {
      const [w, h] = await canvasSize(game);
      return w === 1688 && h === 780;
    });
    await sleep(500);
    await shot(game, "menu-phone-landscape");
  } finally {
    await game.browser.close();
  }
});

// The set-up screen at 1280x720: the "Add" of a free seat, the chooser's "Computer, beginner",
// "Next", then "Play" once the who-starts wheel has stopped.
async function setUpPersonAndTwoComputers(game) {
  const { page } = game;
  await page.mouse.click(640, 307); // New game
  await waitForLine(game, /Scene loaded: 2_CharacterSelection/);
  await sleep(800);
  for (const x of [483, 797]) {
    await page.touchscreen.tap(x, 447); // Add: a touch is a pointer
    await sleep(700);
    await page.mouse.click(640, 353); // Computer, beginner
    await sleep(700);
  }
  await shot(game, "setup-person-and-two-computers");
  await page.mouse.click(1107, 640); // Next
  await waitForLine(game, /Scene loaded: 3_WhoStarts/, { timeoutMs: 60000 });
  await sleep(1000);
  await page.mouse.click(360, 380); // Spin, in the wheel's middle: the wheel waits for it
  await waitForLine(game, /WhoStarts: the wheel stopped at .* starts/, { timeoutMs: 60000 });
  await sleep(1500);
  await shot(game, "who-starts");
  await page.mouse.click(1107, 653); // Play
  await waitForLine(game, /Scene loaded: 5_Game new/, { timeoutMs: 60000 });
}

// The person's button strip: Cards, Spin and Map in their colours.
async function personsTurn(game) {
  return (await isColour(game, 490, 640, BLUE, 12)) && (await isColour(game, 255, 640, GREEN, 12)) &&
    (await isColour(game, 790, 640, AMBER, 12));
}

test("a match set up with a person and two computers: the person spins by touch and drag, answers, and a reload resumes it", async () => {
  const game = await openGame(server, { profile: newProfile(), beforeLoad: speaking(["en-US", "en"]) });
  const { page } = game;
  try {
    await waitForLine(game, /first frame/);
    await sleep(500);
    await setUpPersonAndTwoComputers(game);
    await waitFor("the person's turn", () => personsTurn(game), { timeoutMs: 120000, every: 500 });
    await shot(game, "match-persons-turn");
    const savedBefore = await saves(game);
    await page.touchscreen.tap(490, 657); // Spin
    await sleep(1500);
    await shot(game, "match-roulette");
    // The wheel is dragged round, as a finger would.
    const wheel = { x: 440, y: 144, width: 400, height: 400 };
    const still = Buffer.from(await page.screenshot({ clip: wheel }));
    await page.mouse.move(842, 200);
    await page.mouse.down();
    for (let i = 1; i <= 8; ++i) {
      await page.mouse.move(842 + 10 * i, 200 + 40 * i);
      await sleep(16);
    }
    await page.mouse.up();
    await sleep(300);
    const turning = Buffer.from(await page.screenshot({ clip: wheel }));
    assert.ok(!still.equals(turning), "the wheel did not turn");
    // Every road from the start stops at the career's fork: "Start working", then its "Choose".
    await waitFor("the fork's two ways", async () => (await isColour(game, 640, 240, PAPER, 8)) &&
      (await isColour(game, 900, 460, [102, 162, 241], 30)) && (await isColour(game, 380, 460, [255, 199, 68], 30)),
    { timeoutMs: 60000 });
    await sleep(1500); // the panel grows in
    await shot(game, "match-fork");
    await waitFor("the way's help", async () => {
      if (await isColour(game, 893, 545, GREEN, 12)) return true;
      await page.mouse.click(443, 430); // Start working
      return false;
    }, { every: 1500 });
    await shot(game, "match-fork-help");
    await page.mouse.click(893, 527); // Choose
    // Then the box where the car stops: its panel's green button (Accept, OK) until the turn is saved.
    await waitFor("the person's turn saved", async () => {
      if ((await saves(game)) > savedBefore) return true;
      const button = await findInColumn(game, 640, 300, 700, GREEN, 6);
      if (button) {
        await shot(game, "match-box-panel");
        await page.mouse.click(button.x, button.y);
      }
      return false;
    }, { timeoutMs: 90000, every: 1000 });
    await shot(game, "match-after-the-turn");

    const from = game.lines.length;
    await page.reload();
    await waitForLine(game, /first frame/, { from });
    await sleep(1000);
    await shot(game, "match-reloaded-menu");
    assert.ok(await isColour(game, 470, 350, GREEN, 12), `no "Continue" in the menu: ${await pixel(game, 470, 350)}`);
    await page.mouse.click(640, 350); // Continue
    await waitForLine(game, /Scene loaded: 5_Game new/, { from });
    await sleep(4000);
    await shot(game, "match-resumed");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.browser.close();
  }
});

test("a reload between two computer turns resumes the match from the menu", async () => {
  const profile = newProfile();
  const game = await openGame(server, { profile, beforeLoad: speaking(["en-US", "en"]),
    query: "?arg=--new-game&arg=Bia:cpu,Caio:cpu,Ana:human" });
  const { page } = game;
  try {
    await waitForLine(game, /Scene loaded: 5_Game new/);
    const start = await saves(game);
    // Two computer turns, each saved when it ends.
    await waitFor("two turns saved", async () => (await saves(game)) >= start + 2, { timeoutMs: 120000, every: 500 });
    await shot(game, "resume-before-reload");
    const from = game.lines.length;
    await page.goto(game.url.replace(/\?.*$/, ""));
    await waitForLine(game, /first frame/, { from });
    await sleep(1000);
    await shot(game, "resume-menu");
    assert.ok(await isColour(game, 470, 350, GREEN, 12), `no "Continue" in the menu: ${await pixel(game, 470, 350)}`);
    await page.mouse.click(640, 350); // Continue
    await waitForLine(game, /Scene loaded: 5_Game new/, { from });
    await sleep(4000);
    await shot(game, "resume-match");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.browser.close();
  }
});
