# Writes the first-start scripts of the session tests: a new player plays by keys or a
# gamepad alone from the main menu through level 1, the advertisement and the results, buys
# an upgrade and opens level 2. `python3 make-first-start.py kb|pad > first-start-....txt`
import sys
dev=sys.argv[1]  # kb or pad
K={'kb':{'down':'<Keyboard>/downArrow','up':'<Keyboard>/upArrow','left':'<Keyboard>/leftArrow','right':'<Keyboard>/rightArrow','ok':'<Keyboard>/enter','jump':'<Keyboard>/space'},
   'pad':{'down':'<Gamepad>/dpad/down','up':'<Gamepad>/dpad/up','left':'<Gamepad>/dpad/left','right':'<Gamepad>/dpad/right','ok':'<Gamepad>/buttonSouth','jump':'<Gamepad>/buttonSouth'}}[dev]
out=[]
def tap(t,k): out.append(f"{t:.4f} press {K[k]}"); out.append(f"{t+0.05:.4f} release {K[k]}")
tap(0.5,'down'); tap(0.8,'ok')           # focus Play, open the level select
tap(1.6,'right'); tap(1.9,'ok')          # focus level 1, open it
off=1.48+0.4
demo=[(0.10,'press','right'),(0.62,'press','jump'),(0.92,'release','jump'),(1.20,'press','jump'),(1.50,'release','jump'),(2.00,'press','jump'),(2.11,'release','jump'),(2.75,'press','jump'),(3.05,'release','jump'),(9.0,'release','right')]
for t,a,k in demo: out.append(f"{t+off:.4f} {a} {K[k]}")
T=float(sys.argv[2]) if len(sys.argv)>2 else 17.5
tap(T,'down'); tap(T+0.3,'ok')          # close the ad
tap(T+1.0,'right'); tap(T+1.2,'right'); tap(T+1.5,'ok')      # results: focus Next level, then Menu
tap(T+2.2,'down'); tap(T+2.5,'right'); tap(T+2.8,'ok')  # menu: Play, then the first upgrade
tap(T+3.6,'left'); tap(T+3.9,'ok')       # back to Play, open the level select
tap(T+4.8,'right'); tap(T+5.1,'ok')      # focus level 2 (the next level), open it
out.sort(key=lambda l: float(l.split()[0]))
print("\n".join(out))
