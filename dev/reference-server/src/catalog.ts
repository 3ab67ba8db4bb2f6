// Fixed word lists from which the seeded deployment is drawn.

export interface GroupPlan {
  name: string;
  code: string;
  work_start: number;
  work_end: number;
  work_days: boolean[];
  apps: string[];
  sites: string[];
  size: number;
}

const WEEKDAYS = [true, true, true, true, true, false, false];

export const GROUP_PLANS: GroupPlan[] = [
  {
    name: "Sales Team",
    code: "SALES",
    work_start: 9 * 3600,
    work_end: 18 * 3600,
    work_days: WEEKDAYS,
    size: 11,
    apps: ["Google Chrome", "Microsoft Outlook", "Microsoft Excel", "Microsoft Teams", "Zoom"],
    sites: ["crm.korvane-demo.local", "mail.google.com", "linkedin.com", "docs.google.com", "youtube.com"],
  },
  {
    name: "Customer Support",
    code: "SUP",
    work_start: 8 * 3600,
    work_end: 17 * 3600,
    work_days: [true, true, true, true, true, true, false],
    size: 10,
    apps: ["Google Chrome", "Zendesk", "Slack", "Microsoft Outlook", "Notepad"],
    sites: ["support.zendesk.com", "mail.google.com", "wikipedia.org", "facebook.com", "status.korvane-demo.local"],
  },
  {
    name: "Engineering",
    code: "ENG",
    work_start: 10 * 3600,
    work_end: 19 * 3600,
    work_days: WEEKDAYS,
    size: 10,
    apps: ["Visual Studio Code", "Google Chrome", "Slack", "Windows Terminal", "Docker Desktop"],
    sites: ["github.com", "stackoverflow.com", "developer.mozilla.org", "news.ycombinator.com", "youtube.com"],
  },
  {
    name: "Finance",
    code: "FIN",
    work_start: 8 * 3600 + 1800,
    work_end: 17 * 3600 + 1800,
    work_days: WEEKDAYS,
    size: 7,
    apps: ["Microsoft Excel", "1C:Enterprise", "Microsoft Outlook", "Adobe Acrobat", "Google Chrome"],
    sites: ["online.bank.example", "mail.google.com", "docs.google.com", "tax.gov.example", "wikipedia.org"],
  },
  {
    name: "Marketing",
    code: "MKT",
    work_start: 9 * 3600 + 1800,
    work_end: 18 * 3600 + 1800,
    work_days: WEEKDAYS,
    size: 8,
    apps: ["Figma", "Google Chrome", "Adobe Photoshop", "Slack", "Telegram"],
    sites: ["figma.com", "instagram.com", "canva.com", "facebook.com", "analytics.google.com"],
  },
];

export const FIRST_NAMES = [
  "Olivia",
  "Liam",
  "Emma",
  "Noah",
  "Ava",
  "Ethan",
  "Sophia",
  "Mason",
  "Isabella",
  "Lucas",
  "Mia",
  "Oliver",
  "Amelia",
  "Elijah",
  "Harper",
  "James",
  "Evelyn",
  "Benjamin",
  "Abigail",
  "Henry",
  "Emily",
  "Daniel",
  "Ella",
  "Matthew",
  "Scarlett",
  "Samuel",
  "Grace",
  "David",
  "Chloe",
  "Joseph",
  "Victoria",
  "Carter",
  "Riley",
  "Owen",
  "Aria",
  "Wyatt",
  "Lily",
  "Jack",
  "Zoey",
  "Leo",
  "Nora",
  "Julian",
  "Hannah",
  "Levi",
  "Layla",
  "Isaac",
];

export const LAST_NAMES = [
  "Smith",
  "Johnson",
  "Williams",
  "Brown",
  "Jones",
  "Garcia",
  "Miller",
  "Davis",
  "Rodriguez",
  "Martinez",
  "Hernandez",
  "Lopez",
  "Gonzalez",
  "Wilson",
  "Anderson",
  "Thomas",
  "Taylor",
  "Moore",
  "Jackson",
  "Martin",
  "Lee",
  "Perez",
  "Thompson",
  "White",
  "Harris",
  "Sanchez",
  "Clark",
  "Ramirez",
  "Lewis",
  "Robinson",
  "Walker",
  "Young",
  "Allen",
  "King",
  "Wright",
  "Scott",
  "Torres",
  "Nguyen",
  "Hill",
  "Flores",
  "Green",
  "Adams",
  "Nelson",
  "Baker",
  "Hall",
  "Rivera",
];

export const OS_NAMES = [
  "Windows 11 Pro 23H2 (build 22631)",
  "Windows 10 Pro 22H2 (build 19045)",
  "Windows Server 2022 Standard (build 20348)",
  "Windows 11 Enterprise 24H2 (build 26100)",
];
export const CPU_NAMES = [
  "Intel Core i5-12400",
  "Intel Core i7-1265U",
  "AMD Ryzen 5 5600G",
  "Intel Xeon Gold 6338 (4 vCPU)",
  "AMD Ryzen 7 7840U",
];
export const RAM_SIZES = ["8 GB", "16 GB", "16 GB", "32 GB"];
export const CLIENT_VERSIONS = ["3.8.2", "3.8.2", "3.8.1", "3.7.9"];

export const WINDOW_TITLES: Record<string, string[]> = {
  "Google Chrome": ["Inbox - Google Chrome", "Quarterly plan - Google Docs", "Dashboard - CRM", "YouTube - Google Chrome"],
  "Microsoft Outlook": ["Inbox - Outlook", "RE: Contract renewal - Message (HTML)", "Calendar - Outlook"],
  "Microsoft Excel": ["Budget_2026.xlsx - Excel", "Pipeline Q3.xlsx - Excel", "Payroll March.xlsx - Excel"],
  "Microsoft Teams": ["Chat | Microsoft Teams", "Weekly sync | Microsoft Teams"],
  Zoom: ["Zoom Meeting", "Zoom - Client call"],
  Zendesk: ["Ticket #48213 - Zendesk", "Views - Zendesk Support"],
  Slack: ["#general - Slack", "#support-escalations - Slack", "Direct message - Slack"],
  Notepad: ["notes.txt - Notepad", "call-script.txt - Notepad"],
  "Visual Studio Code": ["server.ts - backend - Visual Studio Code", "README.md - docs - Visual Studio Code"],
  "Windows Terminal": ["PowerShell", "ssh build-01"],
  "Docker Desktop": ["Containers - Docker Desktop"],
  "1C:Enterprise": ["1C:Enterprise - Accounting", "Invoices - 1C:Enterprise"],
  "Adobe Acrobat": ["Invoice_7731.pdf - Adobe Acrobat", "Contract_signed.pdf - Adobe Acrobat"],
  Figma: ["Landing page v4 - Figma", "Brand kit - Figma"],
  "Adobe Photoshop": ["banner_spring.psd @ 66.7% - Photoshop"],
  Telegram: ["Telegram", "Marketing chat - Telegram"],
};

export const SITE_PATHS = ["/", "/inbox", "/search?q=report", "/dashboard", "/view/2291", "/watch?v=demo42", "/profile"];

export const TYPED_TEXTS = [
  "Hi Mark, please find the updated proposal attached. Let me know if the numbers work for you.",
  "Thanks for reaching out! I have reset your password, please try signing in again.",
  'git commit -m "fix pagination in the export job"',
  "Meeting moved to 3 pm, the room is booked.",
  "Invoice 7731 paid on the 12th, reconciling with the bank statement now",
  "SELECT customer_id, SUM(total) FROM orders GROUP BY customer_id;",
  "Can we push the campaign launch to Monday? The banners need one more review.",
  "The client asked for a discount of 7% if they sign for two years.",
  "ticket escalated to tier 2, waiting for logs from the customer",
  "lunch at 1? the usual place",
  "Draft: Q3 results look strong, revenue up 12% quarter over quarter.",
  "npm run build && npm test",
];

export const FILE_NAMES = [
  "Budget_2026.xlsx",
  "client_list.csv",
  "presentation_final.pptx",
  "contract_signed.pdf",
  "photo_0412.jpg",
  "setup_tool.exe",
  "export_customers.zip",
  "payroll_march.xlsx",
  "logo_pack.zip",
  "notes.docx",
];

export const USB_DEVICES = ["Kingston DataTraveler 32GB", "SanDisk Ultra 64GB", "WD My Passport 1TB", "Samsung T7 500GB"];

export const CLIPBOARD_SNIPPETS = [
  "IBAN DE89 3704 0044 0532 0130 00",
  "https://crm.korvane-demo.local/accounts/2291",
  "Order #55120 shipped via DHL, tracking 00340434161094042557",
  "password reset link: https://portal.example/reset?t=…",
  "Customer asked for the full price list for 2026 including volume discounts for more than 500 seats.",
  "SELECT * FROM customers WHERE region = 'EU';",
];
