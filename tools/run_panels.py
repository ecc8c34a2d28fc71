#!/usr/bin/env python3
"""Writes data/templates/RunPanels.json: the run's game object ("Run Game": the game manager, the
screens and their canvas), the store's preview rig and the store's power-up previews. The run scene
places "Run Game" and sets the game manager's references to its own objects.

Every panel has its way back and key shortcuts; keys are chosen so that a key that opens a panel
does nothing on the panel it opens (both see the same key press).

    tools/run_panels.py [DATA_DIR]
"""
import os
import sys

import race_scenes as rs
from shell_ui import DARK, GREY, ORANGE, RED, call, click, on_click

WHITE = (1, 1, 1, 1)
GOLD = (1, 0.85, 0.3, 1)
TEAL = (0.4, 0.9, 1, 1)
TITLE = (1, 0.6, 0.2, 1)
GREEN = (0.2, 0.65, 0.3, 1)
# The template's root; paths of references inside the template start with it.
ROOT = "Run Game"
POWER_UPS = ["DoubleCoin", "CoinMagnet", "Invincibility", "SpeedIncrease"]
POWER_UP_COLOURS = [(1, 0.8, 0.2, 1), (0.85, 0.2, 0.25, 1), (0.3, 0.6, 1, 1), (0.3, 0.95, 0.45, 1)]
# What ended a run, by GameOverType (Wall, JumpObstacle, DuckObstacle, Pit, Quit), and what gets past it.
CAUSES = [
    "You ran into a wall.\nChange lanes (Left / Right or a swipe) and turn at junctions.",
    "You tripped over something low.\nJump it: Up or a swipe up.",
    "You hit something overhead.\nSlide under it: Down or a swipe down.",
    "You fell into a gap.\nJump across: Up or a swipe up.",
    "",
]
# Where the store's previews stand: far below the track, seen only by the preview camera.
RIG = (0, -500, 0)


def path(*names):
    return "/".join((ROOT, "Canvas") + names)


RIG_PATH = ROOT + "/StoreRig"


def game(method, **args):
    """A call on the run's game manager, the root of this template."""
    return dict(target=rs.Ref(ROOT), method="GameManager." + method, **args)


def gui(method, **args):
    return dict(target=rs.Ref(ROOT), method="GUIManager." + method, **args)


def switch(o, own_path, show=(), hide=()):
    """A PanelSwitch on the button o that hides then shows the named objects (paths from the root)."""
    o.add("PanelSwitch", show=[rs.Ref(p) for p in show], hide=[rs.Ref(p) for p in hide])
    return call(rs, own_path, "PanelSwitch.Switch")


def button(parent, parent_path, name, text, pos, key, calls, show=(), hide=(), colour=ORANGE,
           size=(260, 52), anchor=(0.5, 0), font=22):
    b = parent.child(rs.button(name, text, anchor, pos, size, colour, font=font))
    own = parent_path + "/" + name
    bound = [switch(b, own, show, hide)] if show or hide else []
    on_click(b, *(bound + list(calls)))
    if key:
        b.add("ButtonShortcut", key=key)
    return b


def caption(parent, name, text, pos, size=(300, 30), font=20, colour=(0.85, 0.85, 0.9, 1), align="MiddleLeft",
            anchor=(0.5, 0)):
    return parent.child(rs.label(name, text, anchor, pos, size, font=font, colour=colour, align=align))


def value(parent, name, pos, size=(160, 34), font=28, colour=(1, 1, 1, 1), align="MiddleRight", anchor=(0.5, 0)):
    return parent.child(rs.label(name, "0", anchor, pos, size, font=font, colour=colour, align=align))


def dialog(canvas, name, title, size, title_colour=TITLE):
    """A panel in the middle of the screen with its title; hidden until something opens it."""
    p = canvas.child(rs.panel(name, (0.5, 0.5), (0, 0), size, DARK, active=False))
    p.child(rs.label("Title", title, (0.5, 0), (0, 50), (size[0] - 60, 56), font=44, colour=title_colour))
    return p, path(name)


def numbers(p, rows, top, x=(-60, 90), step=40):
    """Rows of a caption on the left and its number on the right: (name, caption, colour)."""
    for i, (name, text, colour) in enumerate(rows):
        y = top + step * i
        caption(p, name + "Caption", text, (x[0], y))
        value(p, name, (x[1], y - 2), colour=colour)


def fade_clip(name, length, to_scale=(1, 1, 1), events=()):
    """A panel's entry clip: it grows from 0.9 to full size."""
    return dict(name=name, wrapMode="Once", length=length,
                tracks=[dict(property="Scale", keys=[dict(time=0, value=[0.9, 0.9, 1]),
                                                      dict(time=min(0.25, length), value=list(to_scale))])],
                events=list(events))


# ---------------------------------------------------------------- panels

def main_menu(canvas):
    p = canvas.child(rs.panel("MainMenu", (0.5, 0.5), (0, 0), (520, 520), DARK))
    pp = path("MainMenu")
    p.child(rs.label("Title", "RUN MODE", (0.5, 0), (0, 56), (480, 60), font=48, colour=TITLE))
    p.child(rs.label("Controls", "In a run: Left / Right lanes and turns, Up jump, Down slide, Space fire,\n"
                     "Esc pause; or swipe with a finger or the mouse", (0.5, 1), (0, -52), (500, 36), font=13,
                     colour=(0.75, 0.75, 0.82, 1)))
    p.child(rs.label("Hint", "Keys: Return play, S store, M missions, T stats, U tutorial, Esc garage", (0.5, 1), (0, -22),
                     (500, 22), font=13, colour=(0.6, 0.6, 0.68, 1)))
    play = button(p, pp, "Play", "PLAY", (0, 136), "Return", [game("StartGame", boolArgument=False)],
                  show=[path("HUD")], hide=[pp])
    play.add("DailyStart")
    small = (260, 48)
    button(p, pp, "Store", "STORE", (0, 192), "S", [gui("ShowGUI", intArgument=3)],
           show=[path("Store"), RIG_PATH], hide=[pp, path("Store", "Back")], colour=GREY, size=small)
    button(p, pp, "Missions", "MISSIONS", (0, 246), "M", [gui("ShowGUI", intArgument=7)],
           show=[path("Missions")], hide=[pp], colour=GREY, size=small)
    button(p, pp, "Stats", "STATS", (0, 300), "T", [gui("ShowGUI", intArgument=4)],
           show=[path("Stats")], hide=[pp], colour=GREY, size=small)
    # The next run opens with the lessons stretch while this is on; the track behind the menu is rebuilt at once.
    tutorial = button(p, pp, "TutorialToggle", "TUTORIAL: OFF", (0, 354), "U", [game("ToggleTutorial")], colour=GREY,
                      size=small, font=20)
    tutorial.add("TutorialLabel", label=rs.Ref(pp + "/TutorialToggle/Label", "Text"))
    garage = p.child(rs.button("Garage", "BACK TO THE GARAGE", (0.5, 0), (0, 420), (260, 52), RED, font=20))
    click(rs, garage, pp + "/Garage", "MainMenu")
    garage.add("ButtonShortcut", key="Escape")
    top_ten(p, pp)


def top_ten(menu, menu_path):
    """Beside the menu: the run mode's top 10, today's best daily run and the day's run itself."""
    side = menu.child(rs.panel("TopTen", (1, 0.5), (170, 0), (300, 520), DARK))
    side.child(rs.label("Title", "TOP 10", (0.5, 0), (0, 40), (260, 44), font=30, colour=TITLE))
    side.child(rs.label("List", "No runs yet", (0.5, 0), (0, 235), (290, 330), font=14))
    side.child(rs.label("DailyBest", "Today's best: -", (0.5, 1), (0, -104), (260, 24), font=15, colour=GOLD))
    daily = side.child(rs.button("Daily", "DAILY RUN (D)", (0.5, 1), (0, -56), (240, 52), ORANGE, font=20))
    # The same seed for every player on that date; the run starts as the scene comes up.
    daily.add("RaceStartButton", scene="RunScene", daily=True)
    daily.add("ButtonShortcut", key="D")
    sp = menu_path + "/TopTen"
    menu.add("TopTenView", list=rs.Ref(sp + "/List", "Text"), dailyBest=rs.Ref(sp + "/DailyBest", "Text"),
             mode="run")


def hud(canvas):
    h = canvas.child(rs.ui("HUD", (0, 0), amax=(1, 1), size=(0, 0), active=False))
    hp = path("HUD")
    box = h.child(rs.panel("Counts", (0, 0), (16, 16), (250, 120), (0, 0, 0, 0.5), pivot=(0, 0)))
    for i, (name, text, colour) in enumerate([("Score", "SCORE", (1, 1, 1, 1)), ("Coins", "COINS", GOLD),
                                              ("Defibs", "DEFIBS", TEAL)]):
        box.child(rs.label(name + "Caption", text, (0, 0), (14, 10 + 36 * i), (100, 30), font=16,
                           colour=(0.8, 0.8, 0.85, 1), align="MiddleLeft", pivot=(0, 0)))
        box.child(rs.label(name, "0", (1, 0), (-14, 8 + 36 * i), (130, 32), font=26, colour=colour,
                           align="MiddleRight", pivot=(1, 0)))
    icon = h.child(rs.ui("PowerUp", (0, 0), pos=(282, 16), size=(72, 72), pivot=(0, 0), active=False))
    icon.add("Image", sprite="", color=[1, 0.8, 0.2, 1], material=rs.Ref(hp + "/PowerUp"))
    icon.add("Material", floats=[dict(name="_Cutoff", value=0)])
    icon.child(rs.label("Caption", "POWER", (0.5, 1), (0, 12), (90, 18), font=12, colour=(0.9, 0.9, 0.9, 1)))
    pause = h.child(rs.button("Pause", "II", (1, 0), (-50, 50), (64, 64), (0.2, 0.2, 0.25, 0.85), font=26))
    on_click(pause, game("PauseGame", boolArgument=True), gui("GamePaused"))
    pause.add("ButtonShortcut", key="Escape")
    # Nothing to pause once the run has ended or while it is paused.
    h.add("ShowWhileRunning", objects=[rs.Ref(hp + "/Pause")])


def banner(canvas):
    b = canvas.child(rs.panel("Banner", (0.5, 0), (0, 150), (640, 70), (0.1, 0.35, 0.15, 0.9), active=False))
    b.child(rs.label("Text", "", (0, 0), (0, 0), (0, 0), font=26, amax=(1, 1), colour=(1, 1, 0.8, 1)))
    clip = dict(name="Banner", wrapMode="Once", length=2.5,
                tracks=[dict(property="Scale", keys=[dict(time=0, value=[0.6, 0.6, 1]), dict(time=0.2, value=[1, 1, 1]),
                                                     dict(time=2.3, value=[1, 1, 1]),
                                                     dict(time=2.5, value=[1, 0.1, 1])])],
                events=[dict(time=2.5, function="AnimationComplete")])
    b.add("Animation", clip="Banner", playAutomatically=False, clips=[clip])
    b.add("AnimationEvent")


def tutorial(canvas):
    t = canvas.child(rs.panel("Tutorial", (0.5, 0), (0, 240), (520, 90), (0, 0, 0, 0.6), active=False))
    t.child(rs.label("Label", "", (0, 0), (0, 0), (0, 0), font=30, amax=(1, 1)))


def pause_panel(canvas):
    p, pp = dialog(canvas, "Pause", "PAUSED", (460, 420))
    numbers(p, [("Score", "Score", WHITE), ("Coins", "Coins", GOLD)], 105)
    button(p, pp, "Resume", "RESUME (RETURN)", (0, 215), "Return", [game("PauseGame", boolArgument=False)], hide=[pp])
    button(p, pp, "Restart", "RESTART (R)", (0, 285), "R", [game("RestartGame", boolArgument=False)],
           hide=[pp], colour=GREY)
    button(p, pp, "Menu", "MAIN MENU (Q)", (0, 355), "Q", [game("BackToMainMenu", boolArgument=False)],
           show=[path("MainMenu")], hide=[pp, path("HUD")], colour=GREY)


def revive_panel(canvas):
    p, pp = dialog(canvas, "Revive", "CRASHED!", (560, 380), (1, 0.4, 0.3, 1))
    cause_line(p, 100)
    p.child(rs.label("Question", "", (0.5, 0), (0, 180), (520, 100), font=22))
    p.add("Animation", clip="Revive", playAutomatically=False, clips=[fade_clip("Revive", 0.25)])
    button(p, pp, "Yes", "YES (Y)", (-135, 300), "Y", [game("TryRevive")], hide=[pp], colour=GREEN,
           size=(240, 52))
    button(p, pp, "No", "NO (N)", (135, 300), "N", [game("DeclineRevive")], hide=[pp], colour=GREY,
           size=(240, 52))


def cause_line(p, y):
    """What ended the run and how to get past it (GameOverText fills it)."""
    p.child(rs.label("Cause", "", (0.5, 0), (0, y), (500, 44), font=15, colour=(1, 0.8, 0.7, 1)))


def end_panel(canvas):
    size = (520, 520)
    p, pp = dialog(canvas, "EndGame", "RUN OVER", size)
    cause_line(p, 100)
    numbers(p, [("Score", "Score", WHITE), ("Coins", "Coins", GOLD), ("HighScore", "High score", TEAL)], 150,
            x=(-70, 80))
    p.add("Animation", clip="EndGame", playAutomatically=False, clips=[fade_clip("EndGame", 0.25)])
    button(p, pp, "PlayAgain", "PLAY AGAIN (RETURN)", (0, 300), "Return", [game("RestartGame", boolArgument=False)],
           hide=[pp], size=(300, 52), font=20)
    button(p, pp, "Store", "STORE (S)", (0, 365), "S", [gui("ShowGUI", intArgument=3)],
           show=[path("Store"), RIG_PATH, path("Store", "Back")], hide=[pp, path("HUD")], colour=GREY)
    button(p, pp, "Menu", "MAIN MENU (Q)", (0, 430), "Q", [game("BackToMainMenu", boolArgument=False)],
           show=[path("MainMenu")], hide=[pp, path("HUD")], colour=GREY)
    # Beside the totals: the character's top 10 with this run in it.
    # Headed as the run menu's own, the character's name on the list's first line.
    side = p.child(rs.panel("TopTen", (1, 0.5), (170, 0), (300, size[1]), DARK))
    side.child(rs.label("Title", "TOP 10", (0.5, 0), (0, 40), (260, 44), font=30, colour=TITLE))
    side.child(rs.label("List", "", (0.5, 0), (0, 235), (290, 330), font=16))
    p.add("RunTopTen", list=rs.Ref(pp + "/TopTen/List", "Text"))


def stats_panel(canvas):
    p, pp = dialog(canvas, "Stats", "STATS", (480, 320))
    numbers(p, [("HighScore", "High score", TEAL), ("PlayCount", "Runs played", WHITE)], 115, step=45)
    button(p, pp, "Back", "BACK (BACKSPACE)", (0, 245), "Backspace", [gui("ShowGUI", intArgument=0)],
           show=[path("MainMenu")], hide=[pp], colour=GREY, size=(300, 52))


def missions_panel(canvas):
    p, pp = dialog(canvas, "Missions", "MISSIONS", (620, 420))
    for i in range(3):
        p.child(rs.panel(f"Slot{i + 1}", (0.5, 0), (0, 115 + 52 * i), (560, 44), (1, 1, 1, 0.06)))
        p.child(rs.label(f"Mission{i + 1}", "", (0.5, 0), (0, 115 + 52 * i), (540, 40), font=20,
                         align="MiddleLeft"))
    caption(p, "MultiplierCaption", "Score multiplier", (-60, 280))
    value(p, "Multiplier", (120, 278), colour=GOLD)
    button(p, pp, "Back", "BACK (BACKSPACE)", (0, 350), "Backspace", [gui("ShowGUI", intArgument=0)],
           show=[path("MainMenu")], hide=[pp], colour=GREY, size=(300, 52))


def store_panel(canvas):
    p = canvas.child(rs.panel("Store", (0.5, 0.5), (0, 0), (900, 560), DARK, active=False))
    pp = path("Store")
    p.child(rs.label("Heading", "STORE", (0.5, 0), (0, 40), (800, 50), font=40, colour=TITLE))
    # The preview camera draws the item over this frame.
    p.child(rs.panel("PreviewFrame", (0, 0), (40, 70), (380, 380), (0.14, 0.16, 0.22, 1), pivot=(0, 0)))
    p.child(rs.label("Title", "", (0, 0), (460, 80), (400, 44), font=32, align="MiddleLeft", pivot=(0, 0)))
    p.child(rs.label("Description", "", (0, 0), (460, 132), (400, 110), font=20, align="UpperLeft", pivot=(0, 0),
                     colour=(0.85, 0.85, 0.9, 1)))
    p.child(rs.label("Coins", "", (0, 0), (460, 250), (400, 70), font=22, align="UpperLeft", pivot=(0, 0),
                     colour=GOLD))
    # Under the preview frame (x -410..-30 from the panel's middle), at its two ends.
    button(p, pp, "Previous", "<", (-380, 480), "LeftArrow", [gui("RotateStoreItem", boolArgument=False)],
           colour=GREY, size=(60, 52), font=30)
    button(p, pp, "Next", ">", (-60, 480), "RightArrow", [gui("RotateStoreItem", boolArgument=True)],
           colour=GREY, size=(60, 52), font=30)
    p.child(rs.label("Browse", "LEFT / RIGHT", (0.5, 0), (-220, 480), (200, 30), font=14,
                     colour=(0.6, 0.6, 0.68, 1)))
    button(p, pp, "Buy", "BUY (B)", (210, 370), "B", [gui("PurchaseStoreItem")], colour=GREEN, size=(300, 52))
    page = button(p, pp, "Page", "Power Ups", (210, 430), "Tab", [gui("TogglePowerUpVisiblity")], colour=GREY,
                  size=(300, 48), font=20)
    # The caption names the other page; its key sits at the button's right end.
    page.child(rs.label("Key", "TAB", (1, 0.5), (-34, 0), (56, 24), font=13, colour=(0.75, 0.75, 0.8, 1)))
    leave = [gui("RemoveStoreItemPreview")]
    # Two ways out at one place: to the main menu when the store was opened there, back to the end
    # of the run when it was opened from there.
    button(p, pp, "Menu", "MAIN MENU (BACKSPACE)", (210, 490), "Backspace", leave + [gui("ShowGUI", intArgument=0)],
           show=[path("MainMenu")], hide=[pp, RIG_PATH], colour=GREY, size=(300, 48), font=18)
    back = button(p, pp, "Back", "BACK (BACKSPACE)", (210, 490), "Backspace", leave + [gui("ShowGUI", intArgument=2)],
                  show=[path("EndGame"), path("HUD")], hide=[pp, RIG_PATH], colour=GREY, size=(300, 48), font=18)
    back.active = False


def store_rig():
    rig = rs.Obj("StoreRig", RIG, layer="UI", active=False)
    # It draws the preview layer only, into the store's preview frame wherever the canvas puts it.
    cam = rig.child(rs.Obj("PreviewCamera", (0, 2.4, -7.5), rot=[12, 0, 0]))
    cam.add("Camera", fieldOfView=36, nearClip=0.3, farClip=50, overlay=True, depth=1, cullingLayers=["UI"],
            viewportWidget=rs.Ref(path("Store", "PreviewFrame")))
    table = rig.child(rs.Obj("Turntable", layer="UI"))
    spin = dict(name="Spin", wrapMode="Loop", length=8,
                tracks=[dict(property="Rotation", keys=[dict(time=0, value=[0, 0, 0]), dict(time=8, value=[0, 360, 0])])])
    table.add("Animation", clip="Spin", clips=[spin])
    table.child(rs.Obj("CharacterSpot", (0, 0, 0), rot=[0, 200, 0], layer="UI"))
    table.child(rs.Obj("PowerUpSpot", (0, 1, 0), scale=[1.6, 1.6, 1.6], layer="UI"))
    rs.box(rig, (5, 0.2, 5), (0.3, 0.3, 0.36, 1), offset=(0, -0.1, 0), shape="Cylinder")
    return rig


def power_up_preview(i, kind):
    """What the store shows of a power-up: a token in its colour with its own spin."""
    o = rs.Obj("Store " + kind)
    colour = POWER_UP_COLOURS[i]
    bob = dict(name="Bob", wrapMode="Loop", length=2,
               tracks=[dict(path="Token", property="Position",
                            keys=[dict(time=0, value=[0, 0, 0]), dict(time=1, value=[0, 0.2, 0]),
                                  dict(time=2, value=[0, 0, 0])])])
    o.add("Animation", clip="Bob", clips=[bob])
    token = o.child(rs.Obj("Token"))
    rs.box(token, (1.2, 1.2, 0.25), colour, shape="Cylinder", material="shiny")
    token.rot = [90, 0, 0]
    mark = token.child(rs.Obj("Mark", (0, 0.13, 0)))
    rs.box(mark, (0.55, 0.02, 0.55), (1, 1, 1, 1), shape="Cylinder")
    return o


def run_game():
    root = rs.Obj(ROOT)
    root.add("GameManager", enableAllPowerUps=False, showTutorial=False, runInBackground=False, allowRevives=True)
    canvas = root.child(rs.Obj("Canvas", layer="UI").add("Canvas", sortingOrder=10))
    canvas.add("GameOverText", labels=[rs.Ref(path(p, "Cause"), "Text") for p in ("Revive", "EndGame")],
               texts=CAUSES)
    for build in (hud, banner, tutorial, main_menu, pause_panel, revive_panel, end_panel, stats_panel,
                  missions_panel, store_panel):
        build(canvas)
    root.child(store_rig())
    root.add("GUIManager", **gui_fields())
    return root


def gui_fields():
    t = lambda *names: rs.Ref(path(*names), "Text")
    o = lambda *names: rs.Ref(path(*names))
    return dict(
        clickDelay=0.2, useuGUI=True,
        mainMenuPanel=o("MainMenu"), revivePanel=o("Revive"), endGamePanel=o("EndGame"),
        inGameMissionsPanel=o("Banner"), pausePanel=o("Pause"), tutorialPanel=o("Tutorial"),
        inGameScoreText=t("HUD", "Counts", "Score"), inGameCoinsText=t("HUD", "Counts", "Coins"),
        inGameSecondaryCoinsText=t("HUD", "Counts", "Defibs"),
        inGameActivePowerUpImage=o("HUD", "PowerUp"),
        inGamePowerUpSprites=["powerup_doublecoin", "powerup_magnet", "powerup_invincible", "powerup_speed"],
        inGameActivePowerUpCutoffMaterial=o("HUD", "PowerUp"),
        pauseScoreText=t("Pause", "Score"), pauseCoinsText=t("Pause", "Coins"),
        reviveDescriptionText=t("Revive", "Question"),
        revivePlayAnimation=o("Revive"), revivePlayAnimationName="Revive",
        endGameCoinsText=t("EndGame", "Coins"), endGameScoreText=t("EndGame", "Score"),
        endGameHighScoreText=t("EndGame", "HighScore"),
        endGamePlayAnimation=o("EndGame"), endGamePlayAnimationName="EndGame",
        statsHighScoreText=t("Stats", "HighScore"), statsPlayCountText=t("Stats", "PlayCount"),
        tutorialLabelText=t("Tutorial", "Label"),
        missionsBackToMainMenuButton=o("Missions", "Back"),
        missionsScoreMultiplierText=t("Missions", "Multiplier"),
        missionsActiveMission1Text=t("Missions", "Mission1"), missionsActiveMission2Text=t("Missions", "Mission2"),
        missionsActiveMission3Text=t("Missions", "Mission3"),
        inGameMissionsMissionCompleteText=t("Banner", "Text"),
        inGameMissionsPlayAnimation=o("Banner"), inGameMissionsPlayAnimationName="Banner",
        storeBackToMainMenuButton=o("Store", "Menu"), storePowerUpSelectionButtonText=t("Store", "Page", "Label"),
        storeTitleText=t("Store", "Title"), storeDescriptionText=t("Store", "Description"),
        storeCoinsText=t("Store", "Coins"), storeBuyButton=o("Store", "Buy"),
        storePowerUpPreviewTransform=rs.Ref(RIG_PATH + "/Turntable/PowerUpSpot"),
        storeCharacterPreviewTransform=rs.Ref(RIG_PATH + "/Turntable/CharacterSpot"),
    )


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    templates = [run_game()] + [power_up_preview(i, k) for i, k in enumerate(POWER_UPS)]
    doc = {"comment": "Written by tools/run_panels.py: the run's game object with its screens, and the store's "
                      "power-up previews. Change the tool and run it again rather than editing this file.",
           "templates": [rs.emit(t) for t in templates]}
    rs.write(os.path.join(data, "templates", "RunPanels.json"), doc)


if __name__ == "__main__":
    main()
