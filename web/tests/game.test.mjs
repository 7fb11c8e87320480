// The web edition in a real browser: headless chromium on the page of build/web (scripts/web.sh
// builds it), driven with real pointer, touch and key events through the DevTools protocol. Each
// test has a browser profile of its own, so its preferences (IndexedDB) start empty. The
// screenshots go to build/web-shots.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { controlsNow, openGame, press, shot, sleep, startServer, waitFor, waitForControl, waitForLine } from "./browser.mjs";

// The money texts the desktop shows for the amounts of --ui-probe's money line (its table of
// money cases: tests/platform/culture/culture_test.cpp), which the browser's Intl must give
// character for character.
const DESKTOP_MONEY = {
  "pt-BR": ["R$ 0", "R$ 150.000", "-R$ 130.000", "R$ 1.234.567", "R$ 1", "R$ 0", "R$ 4.294.967.296"],
  "en-US": ["$0", "$150,000", "-$130,000", "$1,234,567", "$1", "$0", "$4,294,967,296"],
};
const PROBE = "?arg=--ui-probe";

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

// The --ui-probe line of money texts, checked against the desktop's.
async function moneyOf(game, culture) {
  const [, json] = await waitForLine(game, /^caminhos-money (.*)$/);
  const money = JSON.parse(json);
  assert.equal(money.culture, culture);
  assert.deepEqual(money.texts, DESKTOP_MONEY[culture], `the browser's ${culture} money differs from the desktop's`);
  // Character by character: the same code points (a no-break space would look the same).
  money.texts.forEach((text, i) =>
    assert.deepEqual([...text].map((c) => c.codePointAt(0)), [...DESKTOP_MONEY[culture][i]].map((c) => c.codePointAt(0))));
}

const menuButton = (name) => (control) => control.path === `Canvas Main Menu/Panel/${name}`;

test("the menu's first frame, in landscape, with the frame figures on the console", async () => {
  const game = await openGame(server, { profile: newProfile(), query: PROBE, beforeLoad: speaking(["en-US", "en"]) });
  try {
    const [, firstMs] = await waitForLine(game, /first frame (\d+) ms after the page opened/);
    console.log(`first menu frame ${firstMs} ms after the page opened`);
    assert.ok(Number(firstMs) < 15000, `the first frame took ${firstMs} ms`);
    await waitForLine(game, /Texts in English/);
    await waitForLine(game, /Money is shown in the culture en-US/);
    await moneyOf(game, "en-US");
    const newGame = await waitForControl(game, '"New game"', menuButton("Play"));
    assert.equal(newGame.label, "New game");
    // A page is left by closing its tab: the menu has no Exit there.
    const labels = controlsNow(game).controls.map((control) => control.label);
    assert.deepEqual(labels, ["Sign in", "New game", "Settings"]);
    await sleep(300);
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
  const game = await openGame(server, { profile: newProfile(), viewport: phone, query: PROBE,
    beforeLoad: speaking(["pt-BR", "pt"]) });
  try {
    await waitForLine(game, /first frame/);
    await waitForLine(game, /Texts in Portuguese/);
    await waitForLine(game, /Money is shown in the culture pt-BR, from LANG=pt_BR/);
    await moneyOf(game, "pt-BR");
    // The screen's pixels, not the page's: twice as many each way.
    await waitFor("a canvas of the phone's pixels", async () => {
      const [w, h] = await canvasSize(game);
      return w === 780 && h === 1688;
    });
    const newGame = await waitForControl(game, '"Novo jogo" on the phone', (c) => menuButton("Play")(c) && c.rect[2] < 780);
    assert.equal(newGame.label, "Novo jogo");
    assert.ok(!controlsNow(game).controls.some(menuButton("Quit")), "no Sair in the browser");
    await sleep(300);
    await shot(game, "menu-phone-portrait");
    // Turned to landscape: the game follows at once, without a reload.
    await game.page.setViewport({ ...phone, width: 844, height: 390 });
    await waitFor("the canvas to follow the turn", async () => {
      const [w, h] = await canvasSize(game);
      return w === 1688 && h === 780;
    });
    await waitForControl(game, "the menu laid out again", (c) => menuButton("Play")(c) && controlsNow(game).screen[0] === 1688);
    await sleep(300);
    await shot(game, "menu-phone-landscape");
    // A tap on "Novo jogo" at its place in the turned page opens the set-up.
    await press(game, controlsNow(game).controls.find(menuButton("Play")), { touch: true });
    await waitForLine(game, /Scene loaded: 2_CharacterSelection/);
  } finally {
    await game.browser.close();
  }
});

// The set-up screen: the "Add" of two free seats (by touch) made "Computer, beginner", "Next", the
// who-starts wheel's spin, then "Play" once it has stopped.
async function setUpPersonAndTwoComputers(game) {
  const slot = (n, name) => (control) => control.path === `Canvas Character Selection/Slot ${n}/${name}`;
  await press(game, await waitForControl(game, '"New game"', menuButton("Play")));
  await waitForLine(game, /Scene loaded: 2_CharacterSelection/);
  for (const seat of [1, 2]) {
    await press(game, await waitForControl(game, `seat ${seat}'s Add`, slot(seat, "Add")), { touch: true });
    await press(game, await waitForControl(game, '"Computer, beginner"', (c) => c.label === "Computer, beginner"));
    await waitForControl(game, `seat ${seat} taken`, slot(seat, "Remove"));
  }
  await shot(game, "setup-person-and-two-computers");
  await press(game, await waitForControl(game, '"Next"', (c) => c.label === "Next"));
  await waitForLine(game, /Scene loaded: 3_WhoStarts/, { timeoutMs: 60000 });
  // The wheel waits for its spin.
  await press(game, await waitForControl(game, "who starts' Spin", (c) => c.path === "Canvas Who Starts/Spin"));
  await waitForLine(game, /WhoStarts: the wheel stopped at .* starts/, { timeoutMs: 60000 });
  const play = await waitForControl(game, '"Play"', (c) => c.label === "Play", { timeoutMs: 60000 });
  await sleep(500);
  await shot(game, "who-starts");
  await press(game, play);
  await waitForLine(game, /Scene loaded: 5_Game new/, { timeoutMs: 60000 });
}

const strip = (name) => (control) => control.path === `Canvas Ingame/Panel Main Ingame/Panel/Strip/${name}`;

test("a match set up with a person and two computers: the person spins by touch and drag, answers, and a reload resumes it", async () => {
  const game = await openGame(server, { profile: newProfile(), query: PROBE, beforeLoad: speaking(["en-US", "en"]) });
  const { page } = game;
  try {
    await setUpPersonAndTwoComputers(game);
    const spin = await waitForControl(game, "the person's turn", strip("Roulette"), { timeoutMs: 120000 });
    assert.deepEqual(["Cards", "Map", "Player Data"].map((name) => Boolean(controlsNow(game).controls.find(strip(name)))),
      [true, true, true]);
    await shot(game, "match-persons-turn");
    const savedBefore = await saves(game);
    await press(game, spin, { touch: true });
    await waitForControl(game, "the roulette's Spin", (c) => c.path === "RouletteCanvas/SpinButton");
    await sleep(500);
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
    // Then the person answers until the turn is saved: at the career's fork (a spin past its box
    // stops there) "Start working", its help's "Choose"; at the box where the car stops, its accept.
    const way = "Canvas Ingame/Panel Select Direction/Panel/";
    const answered = [];
    let answeredLine = null;
    await waitFor("the person's turn saved", async () => {
      if ((await saves(game)) > savedBefore) return true;
      const ui = controlsNow(game);
      const line = JSON.stringify(ui);
      if (line === answeredLine) return false;  // each screen once
      const work = ui.controls.find((c) => c.path === way + "Left");
      const choose = ui.controls.find((c) => c.path === way + "HelpPanel/Choose");
      const accept = ui.controls.find((c) => c.start && c.path.startsWith("Canvas Ingame/Panel "));
      let answer = null;
      if (work) {
        assert.equal(work.label, "Start working");
        assert.equal(ui.controls.find((c) => c.path === way + "Right").label, "University");
        await shot(game, "match-fork");
        answer = work;
      } else if (choose) {
        await shot(game, "match-fork-help");
        answer = choose;
      } else if (accept) {
        await shot(game, "match-box-panel");
        answer = accept;
      }
      if (answer) {
        await press(game, answer);
        answered.push(`${answer.label} (${answer.path})`);
        answeredLine = line;
      }
      return false;
    }, { timeoutMs: 90000, every: 300 });
    console.log(`the person's first turn: ${answered.join(", ")}`);
    assert.ok(answered.length > 0, "the person's turn asked nothing");
    await shot(game, "match-after-the-turn");

    const from = game.lines.length;
    await page.reload();
    const resume = await waitForControl(game, '"Continue" in the menu', menuButton("Resume"), { from });
    await shot(game, "match-reloaded-menu");
    await press(game, resume);
    await waitForLine(game, /Scene loaded: 5_Game new/, { from });
    await waitForLine(game, /Main: the turn of .* begins/, { from });
    await sleep(2000);
    await shot(game, "match-resumed");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.browser.close();
  }
});

test("a reload between two computer turns resumes the match from the menu", async () => {
  const profile = newProfile();
  const game = await openGame(server, { profile, beforeLoad: speaking(["en-US", "en"]),
    query: `${PROBE}&arg=--new-game&arg=Bia:cpu,Caio:cpu,Ana:human` });
  const { page } = game;
  try {
    await waitForLine(game, /Scene loaded: 5_Game new/);
    // Two computer turns, each saved when it ends, then the person's turn, which waits for a spin.
    await waitForControl(game, "the person's turn", strip("Roulette"), { timeoutMs: 120000 });
    assert.deepEqual(game.lines.map((l) => /Main: the turn of (.*) begins/.exec(l)).filter(Boolean).map((m) => m[1]),
      ["Bia", "Caio", "Ana"]);
    await shot(game, "resume-before-reload");
    const from = game.lines.length;
    await page.goto(game.url.replace(/&arg=--new-game.*$/, ""));
    const resume = await waitForControl(game, '"Continue" in the menu', menuButton("Resume"), { from });
    await shot(game, "resume-menu");
    await press(game, resume);
    await waitForLine(game, /Scene loaded: 5_Game new/, { from });
    // The match goes on at the person's turn, the one after the two saved.
    const [, first] = await waitForLine(game, /Main: the turn of (.*) begins/, { from });
    assert.equal(first, "Ana");
    await waitForControl(game, "the person's turn", strip("Roulette"), { from, timeoutMs: 60000 });
    await shot(game, "resume-match");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.browser.close();
  }
});
