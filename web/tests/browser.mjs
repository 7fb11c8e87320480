// What the browser tests share: the page served from build/web on loopback, Debian's chromium
// driven through its DevTools protocol (puppeteer-core), the game's console lines, and the colour
// of a pixel of what the page shows (the screenshots are PNGs, read here without a library).
import { mkdirSync } from "node:fs";
import { inflateSync } from "node:zlib";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const webDir = resolve(process.env.CAMINHOS_WEB_DIR || join(here, "../../build/web"));
export const shotDir = resolve(process.env.CAMINHOS_SHOT_DIR || join(here, "../../build/web-shots"));
mkdirSync(shotDir, { recursive: true });

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
// WebGL 2 without a graphics card: SwiftShader, through ANGLE.
const chromiumArgs = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
  "--autoplay-policy=user-gesture-required", "--disable-dev-shm-usage"];

export async function startServer() {
  return serve(webDir, 0);
}

// A server of another folder (a site's copy of the page) on a free loopback port.
export async function serveFolder(dir) {
  return serve(dir, 0);
}

// A browser with its own profile folder (the preferences live in its IndexedDB), and one page on
// the game. `viewport` is puppeteer's (width, height, isMobile, hasTouch, deviceScaleFactor).
// With `browser` the page is a new tab of that browser (its profile) instead.
export async function openGame(server, { viewport = { width: 1280, height: 720 }, profile, query = "", beforeLoad,
  browser: reused } = {}) {
  const browser = reused || await puppeteer.launch({ executablePath: chromium, headless: true, args: chromiumArgs,
    userDataDir: profile, protocolTimeout: 120000 });
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const game = { browser, page, lines: [], errors: [] };
  const opened = Date.now();
  page.on("console", (message) => {
    game.lines.push(message.text());
    // CAMINHOS_WEB_TRACE=1 prints the game's lines as they come, with the seconds since the page opened.
    if (process.env.CAMINHOS_WEB_TRACE && !message.text().startsWith("caminhos-ui "))
      console.log(`${new Date().toISOString().slice(11, 22)} ${message.text()}`);
  });
  page.on("pageerror", (error) => game.errors.push(error.message));
  if (beforeLoad) await beforeLoad(page);
  game.url = `http://127.0.0.1:${server.address().port}/${query}`;
  await page.goto(game.url);
  return game;
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Waits until `check` gives something true (checked every `every` ms); fails with `what` after
// `timeoutMs`.
export async function waitFor(what, check, { timeoutMs = 30000, every = 250 } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(every);
  }
}

// The first console line of the game that matches `pattern` (from `from` on), as its match.
export function waitForLine(game, pattern, options = {}) {
  const from = options.from || 0;
  return waitFor(`a console line like ${pattern}`, () => {
    if (game.errors.length) throw new Error(`the page failed: ${game.errors.join("; ")}`);
    for (const line of game.lines.slice(from)) {
      const found = pattern.exec(line);
      if (found) return found;
    }
    return null;
  }, options);
}

// What the game's --ui-probe said last: the controls a press could reach now, each with its path,
// label, rectangle (window pixels) and key roles; null before the first line. `from` skips the
// lines before it (a reload).
export function controlsNow(game, from = 0) {
  for (let i = game.lines.length - 1; i >= from; --i) {
    if (game.lines[i].startsWith("caminhos-ui ")) return JSON.parse(game.lines[i].slice("caminhos-ui ".length));
  }
  return null;
}

// Waits until the controls in reach hold one that `pick` chooses, and gives it; a time-out names
// the controls that were in reach.
export async function waitForControl(game, what, pick, options = {}) {
  try {
    return await waitFor(what, () => {
      if (game.errors.length) throw new Error(`the page failed: ${game.errors.join("; ")}`);
      const ui = controlsNow(game, options.from || 0);
      return ui ? ui.controls.find(pick) || null : null;
    }, options);
  } catch (error) {
    const ui = controlsNow(game, options.from || 0);
    const shown = ui ? ui.controls.map((c) => `${c.path} "${c.label}"`).join(", ") : "no probe line";
    throw new Error(`${error.message}; in reach: ${shown || "nothing"}`);
  }
}

// The page's point at the middle of a control (the probe's rectangles are in the canvas's pixels,
// which a phone has twice as many of as the page).
export async function middleOf(game, control) {
  const ui = controlsNow(game);
  const { width } = game.page.viewport();
  const scale = ui ? width / ui.screen[0] : 1;
  const [x, y, w, h] = control.rect;
  return { x: (x + w / 2) * scale, y: (y + h / 2) * scale };
}

// A real press at the middle of a control: a mouse click, or a tap on a touch screen.
export async function press(game, control, { touch = false } = {}) {
  const at = await middleOf(game, control);
  if (touch) await game.page.touchscreen.tap(at.x, at.y);
  else await game.page.mouse.click(at.x, at.y);
}

export async function shot(game, name) {
  const path = join(shotDir, `${name}.png`);
  await game.page.screenshot({ path });
  return path;
}

// The RGB colour at (x, y) of what the page shows now.
export async function pixel(game, x, y) {
  const png = await game.page.screenshot({ type: "png", clip: { x, y, width: 1, height: 1 } });
  return [...decodePng(Buffer.from(png)).subarray(0, 3)];
}

// The first point of the column x, from yFrom down to yTo, whose colour is within `tolerance` of
// `rgb` (a button of that colour), or null.
export async function findInColumn(game, x, yFrom, yTo, rgb, tolerance = 10) {
  const { width } = game.page.viewport();
  const pixels = decodePng(Buffer.from(await game.page.screenshot({ type: "png" })));
  for (let y = yFrom; y <= yTo; y += 2) {
    const at = (y * width + x) * 4;
    if (rgb.every((value, i) => Math.abs(pixels[at + i] - value) <= tolerance)) return { x, y };
  }
  return null;
}

// True when the colour at (x, y) is within `tolerance` of `rgb` on each channel.
export async function isColour(game, x, y, rgb, tolerance = 24) {
  const got = await pixel(game, x, y);
  return got.every((value, i) => Math.abs(value - rgb[i]) <= tolerance);
}

// The pixels of an 8-bit, non-interlaced RGB or RGBA PNG (what chromium writes), as RGBA bytes.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit non-interlaced PNGs are read here");
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]} is not read here`);
    } else if (type === "IDAT") {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let row = 0; row < height; ++row) {
    const filter = raw[row * (stride + 1)];
    const line = Buffer.from(raw.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 4; ++c) out[(row * width + x) * 4 + c] = c < channels ? line[x * channels + c] : 255;
    }
    previous = line;
  }
  return out;
}
