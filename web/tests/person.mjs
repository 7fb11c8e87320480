// A person at the game in the browser, for the whole matches: answers whatever the screen asks at
// the controls the game's --ui-probe lists, with real pointer events (the mouse, or touches on a
// phone), and while nothing is asked taps the board now and then to skip the drive or card under
// way, as a player may.
import { controlsNow, press, sleep } from "./browser.mjs";

export const probe = ["--ui-probe", "--pace", "fast", "--lang", "en"];
export const query = (args) => "?" + args.map((arg) => `arg=${encodeURIComponent(arg)}`).join("&");

// The options button and its panel (leaving the match is not the person's answer) are left alone.
const inOptions = (control) => control.path.startsWith("Canvas Ingame Options/");

const hand = "Canvas Ingame/Panel Select A Card/";

// The person's strip (its Spin), shown at the start of each of the person's turns.
export const personsStrip = (control) => control.path.endsWith("/Strip/Roulette");
export const endPanel = (control) => control.path.startsWith("Canvas Ingame/Panel End Game/");

// The person's answer to what the screen asks now: the control the keys' focus starts on (an
// accept, a spin, a choose), else the first in reading order that neither backs nor stands aside
// (a way at a fork, a house, a card's target...). Nothing while only the options are in reach.
// Every other turn (every `turn.handEvery`th) the person first opens the hand and uses or buys one
// card (its target, if it asks for one, is answered like any question), then closes the hand.
export function answerOf(controls, turn) {
  const open = controls.filter((control) => !control.aside && !inOptions(control));
  const cards = open.find((control) => control.path.endsWith("/Strip/Cards"));
  if (cards && turn.number % (turn.handEvery || 2) === 1 && !turn.handOpened) {
    turn.handOpened = true;
    return cards;
  }
  if (open.some((control) => control.path.startsWith(hand))) {
    const select = open.find((control) => control.path.endsWith("/SelectButton"));
    if (!turn.cardPlayed && select) {
      turn.cardPlayed = true;
      return select;
    }
    const card = open.find((control) => control.path.endsWith("/Card"));
    if (!turn.cardPlayed && card) return card;
    return open.find((control) => control.path === hand + "Panel/Close") || null;
  }
  return open.find((control) => control.start) || open.find((control) => !control.backs) || null;
}

// The turns begun so far, by player, in the order of the console lines from `from` on.
export function turns(game, from = 0) {
  return game.lines.slice(from).map((line) => /Main: the turn of (.*) begins/.exec(line)).filter(Boolean).map((m) => m[1]);
}

// A point of the board that no listed control covers (the middle, a third of the way down), in the
// page's points, or null when one covers it.
function boardPoint(game, ui) {
  const { width, height } = game.page.viewport();
  const scale = width / ui.screen[0];
  const at = { x: width / 2, y: height / 3 };
  const covered = ui.controls.some(({ rect: [x, y, w, h] }) =>
    at.x >= x * scale && at.x <= (x + w) * scale && at.y >= y * scale && at.y <= (y + h) * scale);
  return covered ? null : at;
}

export async function tapBoard(game, ui, { touch = false } = {}) {
  const at = boardPoint(game, ui);
  if (!at) return false;
  if (touch) await game.page.touchscreen.tap(at.x, at.y);
  else await game.page.mouse.click(at.x, at.y);
  return true;
}

// Plays as the person until `done()` says so: each new set of controls gets its answer (again if it
// stays on screen for a while, a press that did not take); while the person has nothing to answer,
// a tap on the board every `skipEveryMs` skips the drive or card under way. The hand is used every
// `handEvery`th turn. `pressed` collects what was pressed. `every` is how often the screen is
// looked at.
export async function play(game, done, { touch = false, timeoutMs, from = 0, pressed = [], skipEveryMs = 700, every = 150,
  handEvery = 2 }) {
  const end = Date.now() + timeoutMs;
  let answered = null, answeredAt = 0, skippedAt = 0;
  // The person's turn under way: its number, and what was done with the hand in it.
  let turn = { number: 0, handEvery };
  while (!(await done())) {
    if (game.errors.length) throw new Error(`the page failed: ${game.errors.join("; ")}`);
    if (Date.now() > end) throw new Error(`the match did not get there in time; last presses: ${pressed.slice(-12).join(", ")}`);
    const ui = controlsNow(game, from);
    const line = ui && JSON.stringify(ui);
    // The roulette's spin ends what the person may do before it.
    if (ui && line !== answered && ui.controls.some((c) => c.path === "RouletteCanvas/SpinButton"))
      turn = { number: turn.number + 1, handEvery };
    const answer = ui && (line !== answered || Date.now() - answeredAt > 4000) ? answerOf(ui.controls, turn) : null;
    if (answer) {
      await press(game, answer, { touch });
      pressed.push(`${answer.path} "${answer.label}"`);
      if (process.env.CAMINHOS_WEB_TRACE) console.log(`${new Date().toISOString().slice(11, 22)} pressed ${answer.path} "${answer.label}"`);
      answered = line;
      answeredAt = Date.now();
    } else if (ui && !answerOf(ui.controls, { ...turn }) && Date.now() - skippedAt > skipEveryMs) {
      if ((await tapBoard(game, ui, { touch })) && process.env.CAMINHOS_WEB_TRACE) console.log(`${new Date().toISOString().slice(11, 22)} tapped the board`);
      skippedAt = Date.now();
    }
    await sleep(every);
  }
}

// The panels the person answered, from the presses' paths.
export function panelsAnswered(pressed) {
  return [...new Set(pressed.map((p) => p.replace(/^Canvas Ingame\/([^/]+)\/.*$/, "$1").replace(/\/.*$/, "")))];
}
